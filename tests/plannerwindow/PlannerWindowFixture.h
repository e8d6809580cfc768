#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "planner/Planner.h"
#include "plannerwindow/NumberBox.h"
#include "plannerwindow/PlannerDesktop.h"
#include "plannerwindow/PlannerWindow.h"
#include "plannerwindow/RotorChooser.h"

namespace rotaglen::plannerwindow::testing {

// Answers the window's questions to the desktop as a user would, without a dialog: the file to save
// to is the one the test names, and no printer is ever chosen.
class ScriptedDesktop final : public PlannerDesktop {
public:
    QString saveFileName(QWidget*, const QString& title, const QString&, const QString&) override
    {
        asked.push_back(title.toStdString());
        return nextFile;
    }
    bool setUpPrinter(QWidget*, QPrinter&) override { return false; }

    QString nextFile;
    std::vector<std::string> asked;
};

// The planner window over the catalogue, shown and active.
class PlannerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<PlannerWindow>(planner::RotorSet::Catalogue(), desktop);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override { window.reset(); }

    const planner::RotorSet& catalogue()
    {
        static const planner::RotorSet rotors = planner::RotorSet::Catalogue();
        return rotors;
    }
    const planner::Rotor& rotor(const char* name)
    {
        const planner::Rotor* found = catalogue().find(name).rotor;
        EXPECT_NE(found, nullptr) << name;
        return found ? *found : catalogue().all().front();
    }

    // Chooses the rotor as a user does: typing part of its name into the search box, then picking
    // it from the narrowed list with the arrow keys.
    void chooseRotor(const std::string& name)
    {
        RotorChooser& chooser = *window->chooser();
        QLineEdit& search = *chooser.searchBox();
        search.setFocus();
        search.clear();
        QTest::keyClicks(&search, QString::fromStdString(name));
        QListWidget& list = *chooser.rotorList();
        int row = -1;
        for (int i = 0; i < list.count(); ++i) {
            if (list.item(i)->text().startsWith(QString::fromStdString(name) + QStringLiteral(" \u2013")))
                row = i;
        }
        ASSERT_GE(row, 0) << name;
        QTest::keyClick(&search, Qt::Key_Down);
        for (int i = list.currentRow(); i < row; ++i)
            QTest::keyClick(&list, Qt::Key_Down);
        ASSERT_EQ(chooser.rotor().name, name);
    }

    void showTab(int index) { window->tabs()->setCurrentIndex(index); }

    // Types into a box as a user does, replacing what it held.
    static void typeInto(QLineEdit& box, const std::string& text)
    {
        box.setFocus();
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Delete);
        QTest::keyClicks(&box, QString::fromStdString(text));
    }

    static std::string text(const QLabel* label) { return label->text().toStdString(); }
    static std::string text(const QLineEdit* box) { return box->text().toStdString(); }

    ScriptedDesktop desktop;
    std::unique_ptr<PlannerWindow> window;
};

} // namespace rotaglen::plannerwindow::testing
