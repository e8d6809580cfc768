#include "plannerwindow/PlannerInformation.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "infowindows/BuildSettings.h"
#include "infowindows/InformationWindow.h"
#include "infowindows/OpenOnce.h"
#include "plannerwindow/PanelParts.h"
#include "plannerwindow/PlannerHelpText.h"
#include "plannerwindow/rotaglen-planner.xpm"

namespace rotaglen::plannerwindow {

namespace {

QPointer<PlannerHelp> openHelp;
QPointer<PlannerAbout> openAbout;

QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QPushButton* OkButton(QWidget& window)
{
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &window, &QWidget::close);
    return ok;
}

} // namespace

PlannerHelp* PlannerHelp::Open()
{
    return OpenOnce(openHelp, [] { return new PlannerHelp; });
}

PlannerHelp::PlannerHelp()
{
    // A window of its own in the task bar, as the calculator's Help; sized for its text, and
    // resizable, since the text is long and users enlarge it.
    setObjectName(QStringLiteral("plannerHelp"));
    setWindowTitle(QStringLiteral("Rotaglen Run Planner help"));
    setWindowIcon(QIcon(QPixmap(rotaglen_planner_xpm)));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose);
    auto* text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("helpText"));
    text->setMarkdown(ToQString(PlannerHelpMarkdown()));
    text->setOpenLinks(false);
    text->setAccessibleName(QStringLiteral("Help"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    QPushButton* ok = OkButton(*this);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    resize(640, 560);
    ok->setFocus();
}

PlannerAbout* PlannerAbout::Open()
{
    return OpenOnce(openAbout, [] { return new PlannerAbout; });
}

PlannerAbout::PlannerAbout()
{
    auto* title = new QLabel(QStringLiteral("Rotaglen Run Planner " ROTAGLEN_VERSION), this);
    title->setObjectName(QStringLiteral("aboutTitle"));
    QFont underlined = title->font();
    underlined.setUnderline(true);
    title->setFont(underlined);
    auto* author = new QLabel(FromView(AuthorDetails), this);
    author->setObjectName(QStringLiteral("aboutAuthor"));
    author->setWordWrap(true);
    author->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* email = new QLabel(QStringLiteral("e-mail: ") + FromView(ContactEmail), this);
    email->setObjectName(QStringLiteral("aboutEmail"));
    auto* homePage = new QLabel(FromView(HomePageAddress), this);
    homePage->setObjectName(QStringLiteral("aboutHomePage"));
    for (QLabel* label : {title, author, email, homePage}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(label->alignment() | Qt::AlignHCenter);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    auto* layout = new QVBoxLayout(this);
    for (QLabel* label : {title, author, email, homePage})
        layout->addWidget(label);
    layout->addSpacing(title->fontMetrics().height());
    QPushButton* ok = OkButton(*this);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    author->setMinimumWidth(author->fontMetrics().averageCharWidth() * 44);

    // The calculator's About window's behaviour: a tool window of a fixed size, kept out of the
    // task bar and keeping the program open while it is.
    SetUpInformationWindow(*this, Qt::Tool, "plannerAbout", QStringLiteral("About"), layout->sizeHint());
    setWindowIcon(QIcon(QPixmap(rotaglen_planner_xpm)));
    ok->setFocus();
}

} // namespace rotaglen::plannerwindow
