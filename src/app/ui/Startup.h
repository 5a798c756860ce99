#pragma once
// Program entry: start-up in its fixed order, the message loop, and the exit steps.
int RunProgram(int argc, char **argv);
