#pragma once
// The main window's partner, stock-analysis and sales actions.
void RegisterAnalysisActions();
