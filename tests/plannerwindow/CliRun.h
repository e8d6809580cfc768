#pragma once

// rotaglen-cli run as a process beside the window, for tests that hold the window's figures and
// words to the tool's for the same job.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <string>
#include <vector>

namespace rotaglen::plannerwindow::testing {

struct CliRun {
    int exitCode = -1;
    std::string out, err;
};

inline CliRun RunCli(const QStringList& arguments)
{
    CliRun run;
#ifdef ROTAGLEN_CLI
    QProcess cli;
    cli.start(QStringLiteral(ROTAGLEN_CLI), arguments);
    EXPECT_TRUE(cli.waitForFinished(30000)) << "rotaglen-cli did not finish";
    run.exitCode = cli.exitCode();
    run.out = cli.readAllStandardOutput().toStdString();
    run.err = cli.readAllStandardError().toStdString();
#else
    (void)arguments;
    ADD_FAILURE() << "the test needs rotaglen-cli, built with the tests";
#endif
    return run;
}

inline CliRun RunCli(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    return RunCli(list);
}

} // namespace rotaglen::plannerwindow::testing
