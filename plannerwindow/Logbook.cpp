/*
 * Turns one register entry and its log into rich text, then prints that text to a PDF. LogbookHtml
 * builds the document in reading order from rows and columns made elsewhere, passing them through
 * the two table helpers, and WriteLogbookPdf lays the result out on landscape pages. Register
 * texts stay plain until they are put into markup, where E escapes them. The file at the given
 * path is replaced only by the final commit.
 */
#include "plannerwindow/Logbook.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include "plannerwindow/RegisterWords.h"

namespace rotaglen::plannerwindow {

namespace {

QString E(const QString& text) { return text.toHtmlEscaped(); }

// Both texts go in through one arg() call, which fills the places in a single pass: a caption that
// itself holds "%2" is shown as written and does not swallow the value.
QString Captioned(const CaptionedRows& rows)
{
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    for (const auto& [caption, value] : rows)
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(E(caption), E(value));
    return html + QStringLiteral("</table>");
}

// Cells before column `wrapFrom` are kept on one line (a time, a speed), so that they are read at a
// glance; the texts people wrote (a note, a reason) wrap within the room left.
QString Table(const QStringList& columns, const std::vector<QStringList>& rows, qsizetype wrapFrom,
              const QString& none)
{
    if (rows.empty())
        return QStringLiteral("<p>%1</p>").arg(E(none));
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><thead><tr>");
    for (const QString& column : columns)
        html += QStringLiteral("<th align=\"left\">%1</th>").arg(E(column));
    // The heading row sits in a thead because that is what lets QTextDocument repeat it on each
    // page a long table runs over.
    html += QStringLiteral("</tr></thead>");
    for (const QStringList& row : rows) {
        html += QStringLiteral("<tr>");
        // With wrapFrom 2, cells 0 and 1 stay on one line and those from 2 on may wrap. With -1,
        // every cell may wrap.
        for (qsizetype column = 0; column < row.size(); ++column)
            html += (column < wrapFrom ? QStringLiteral("<td style=\"white-space: nowrap\">%1</td>")
                                       : QStringLiteral("<td>%1</td>"))
                        .arg(E(row[column]));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

} // namespace

// Needs SerialRows to give at least one row, with the serial's text in the first. The title is
// returned unescaped, as PDF metadata wants it, so markup must escape it.
QString LogbookTitle(const rotorlog::RegisteredRotor& rotor)
{
    return QStringLiteral("Logbook of rotor serial ") + SerialRows(rotor).front().second;
}

QString LogbookHtml(const rotorstore::RegisterEntry& entry, const rotorstore::LogRead& log, const QString& printedAt)
{
    QString html = QStringLiteral("<html><body><h2>%1</h2><p>Printed %2.</p>")
                       .arg(E(LogbookTitle(entry.rotor)), E(printedAt));
    html += QStringLiteral("<h3>The rotor</h3>") + Captioned(SerialRows(entry.rotor));
    html += QStringLiteral("<h3>Life rules</h3><p>");
    // Each rule is escaped before the join, so that the line breaks put between them remain
    // markup.
    QStringList rules;
    for (const QString& line : RuleLines(entry))
        rules << E(line);
    html += rules.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
    html += QStringLiteral("<h3>Status</h3>") + Captioned(StatusRows(entry));
    if (!entry.status.warnings.empty()) {
        html += QStringLiteral("<p><b>Warnings</b></p><ul>");
        for (const std::string& warning : entry.status.warnings)
            html += QStringLiteral("<li>%1</li>").arg(E(QString::fromStdString(warning)));
        html += QStringLiteral("</ul>");
    }
    html += QStringLiteral("<h3>Runs (%1)</h3>").arg(log.runs.size());
    // The wrapping column is found by its heading, so columns may be reordered freely; if the
    // heading is reworded, indexOf gives -1 and the times and speeds wrap too.
    html += Table(RunColumns(), RunRows(log), RunColumns().indexOf(QStringLiteral("Note")), QStringLiteral("No run is logged."));
    html += QStringLiteral("<h3>Corrections (%1)</h3>").arg(log.corrections.size());
    html += Table(CorrectionColumns(), CorrectionRows(log), CorrectionColumns().indexOf(QStringLiteral("Reason")),
                  QStringLiteral("No run was corrected."));
    return html + QStringLiteral("</body></html>");
}

bool WriteLogbookPdf(const QString& path, const rotorstore::RegisterEntry& entry, const rotorstore::LogRead& log,
                     const QString& printedAt, QString* problem)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *problem = file.errorString();
        return false;
    }
    {
        // The writer lives in its own block so that it is finished with the file before commit()
        // closes it and moves it into place.
        QPdfWriter pdf(&file);
        pdf.setTitle(LogbookTitle(entry.rotor));
        pdf.setCreator(QStringLiteral("Rotaglen Run Planner"));
        // Across the page: a run's nine columns need the width, and a note is read on one line.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                      QPageLayout::Millimeter));
        pdf.setResolution(300);
        QTextDocument document;
        document.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 9));
        document.setHtml(LogbookHtml(entry, log, printedAt));
        // Broken into the page's printable area by print(), its tables' headers again on each page.
        document.print(&pdf);
    }
    // Errors met while writing surface here too: commit() then fails, and what was at the path
    // before is kept.
    if (!file.commit()) {
        *problem = file.errorString();
        return false;
    }
    return true;
}

} // namespace rotaglen::plannerwindow
