/*
 * Maps the first word of a command line, together with the exact word count, to one BenchCommands
 * method, so a wrong number of arguments is answered like an unknown command.
 */
#include "bench_commands.h"

#include "reply.h"

using namespace Qt::StringLiterals;

namespace ordalis::bench {

void dispatchBenchCommand(BenchCommands &commands, const QStringList &words)
{
    // value(0) gives an empty string for an empty list, where at(0) would be out of range; the
    // answer then reads "FAIL ?".
    const QString command = words.value(0);
    if (command == "nav"_L1 && words.size() == 2)
        commands.nav(words.at(1));
    else if (command == "open"_L1 && words.size() == 2)
        commands.open(words.at(1));
    else if (command == "close_all"_L1 && words.size() == 1)
        commands.closeAll();
    else if (command == "turnos"_L1 && words.size() == 1)
        commands.turnos();
    else if (command == "burst"_L1 && words.size() == 2)
        commands.burst(words.at(1).toInt());
    else if (command == "soak"_L1 && words.size() == 3)
        commands.soak(words.at(1).toInt(), words.at(2));
    else if (command == "counts"_L1 && words.size() == 1)
        commands.counts();
    else if (command == "quit"_L1 && words.size() == 1)
        commands.quit();
    else
        Reply(command.isEmpty() ? u"?"_s : command).fail(u"unknown command or arguments"_s);
}

} // namespace ordalis::bench
