#pragma once

#include <QString>
#include <QStringList>

namespace ordalis::bench {

// The commands both sides answer, the app's driver and the bare engine's
// baseline, each in its own way (bench/README.md lists them).
class BenchCommands
{
public:
    virtual ~BenchCommands() = default;

    virtual void nav(const QString &path) = 0;
    virtual void open(const QString &path) = 0;
    virtual void closeAll() = 0;
    virtual void turnos() = 0;
    virtual void burst(int count) = 0;
    virtual void soak(int cycles, const QString &path) = 0;
    virtual void counts() = 0;
    // Answers and ends the process once the answer is out.
    virtual void quit() = 0;
};

// Runs the command line split into words; anything else is answered with
// FAIL.
void dispatchBenchCommand(BenchCommands &commands, const QStringList &words);

} // namespace ordalis::bench
