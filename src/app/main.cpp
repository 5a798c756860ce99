/*
 * Picks the program's mode from the command line. The first of the four command checks that
 * matches runs its command, and that command's result becomes the exit code. When none match, the
 * windowed program starts.
 */
#include "admin/CopyDatabase.h"
#include "app/LegacyCommand.h"
#include "app/ProgramInfo.h"
#include "app/ReportCommand.h"
#include "app/ui/Startup.h"

int main(int argc, char **argv)
{
    if (IsProgramInfoCommand(argc, argv)) return RunProgramInfoCommand(argc, argv);
    if (IsReportCommand(argc, argv)) return RunReportCommandLine(argc, argv);
    if (admin::IsCopyDatabaseCommand(argc, argv)) return admin::RunCopyDatabaseCommandLine(argc, argv);
    if (IsLegacyCommand(argc, argv)) return RunLegacyCommandLine(argc, argv);
    return RunProgram(argc, argv);
}
