#include "app/ReportCommand.h"
#include "app/ui/Startup.h"

int main(int argc, char **argv)
{
    if (IsReportCommand(argc, argv)) return RunReportCommandLine(argc, argv);
    return RunProgram(argc, argv);
}
