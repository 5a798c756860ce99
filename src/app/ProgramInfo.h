#pragma once
// The command line's own questions, answered on standard output without a window:
//   QTX_Mirabox --version     the product and its version
//   QTX_Mirabox --help | -h   the command-line modes, in Hungarian
#include <QString>

// True when the first argument asks one of them.
bool IsProgramInfoCommand(int argc, char **argv);
int RunProgramInfoCommand(int argc, char **argv);

QString versionText();
QString helpText();
