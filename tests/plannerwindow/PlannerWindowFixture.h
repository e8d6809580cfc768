#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrinter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "planner/Rotor.h"
#include "planner/RotorSet.h"
#include "plannerwindow/NumberBox.h"
#include "plannerwindow/PlannerDesktop.h"
#include "plannerwindow/PlannerWindow.h"
#include "plannerwindow/RotorChooser.h"
#include "rotorstore/RotorStore.h"

namespace rotaglen::plannerwindow::testing {

// Answers the window's questions to the desktop as a user would, without a dialog: the file to open
// or save to is the one the test names, no printer is ever chosen, and a question gets the answer the test
// gives.
class ScriptedDesktop final : public PlannerDesktop {
public:
    QString saveFileName(QWidget*, const QString& title, const QString&, const QString&) override
    {
        asked.push_back(title.toStdString());
        return nextFile;
    }
    QString openFileName(QWidget*, const QString& title, const QString&) override
    {
        asked.push_back(title.toStdString());
        return nextFile;
    }
    bool setUpPrinter(QWidget*, QPrinter&) override { return false; }
    bool confirm(QWidget*, const QString& title, const QString& question, const QString&) override
    {
        asked.push_back(title.toStdString());
        questions.push_back(question.toStdString());
        return answer;
    }

    QString nextFile;
    bool answer = false;
    std::vector<std::string> asked;
    std::vector<std::string> questions;
};

// The planner window as the program makes it, shown and active, with a data folder of its own:
// no store of My rotors unless the test makes one in prepareStore().
class PlannerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dataHome.isValid());
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        prepareStore();
        window = std::make_unique<PlannerWindow>(rotorstore::RotorStore(), desktop);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        qunsetenv("XDG_DATA_HOME");
    }
    virtual void prepareStore() {}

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
        QListView& list = *chooser.rotorList();
        int row = -1;
        for (int i = 0; i < list.model()->rowCount(); ++i) {
            if (list.model()->index(i, 0).data().toString().startsWith(QString::fromStdString(name) +
                                                                       QStringLiteral(" \u2013")))
                row = i;
        }
        ASSERT_GE(row, 0) << name;
        QTest::keyClick(&search, Qt::Key_Down);
        for (int i = list.currentIndex().row(); i < row; ++i)
            QTest::keyClick(&list, Qt::Key_Down);
        ASSERT_EQ(chooser.rotor().name, name);
    }

    // The tabs in the window's order.
    enum Tab { ConvertTab, ChangeRotorTab, PelletingTab, DensityTab, ParticlesTab, ProtocolTab, CompareTab };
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

    QTemporaryDir dataHome;
    ScriptedDesktop desktop;
    std::unique_ptr<PlannerWindow> window;
};

} // namespace rotaglen::plannerwindow::testing
