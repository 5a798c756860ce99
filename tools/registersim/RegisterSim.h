#pragma once
// A cash register simulator behind the register library's four calls.
//
// The register keeps its state in the folder "registersim" beside the request files (the Micra
// folder): the article list of the last upload (articles.txt), the receipt being rung up
// (open.txt), the closed receipts not yet handed over (journal.txt, in the sales record format)
// and its counters (counters.txt: next receipt number, closure number). __RSaPoExN hands the
// journal over into the out file and clears it, as a register does.
//
// Statuses: 0 success, 2 a request file cannot be read, 3 a request file without its header
// lines, 4 a malformed article line, 5 the state or out file cannot be written. The environment
// variable REGISTERSIM_STATUS, when set, is returned by every call instead (a register in fault);
// "N:__WCArtic" makes only the named call fail.
#define REGISTERSIM_EXPORT extern "C" __attribute__((visibility("default")))

REGISTERSIM_EXPORT int __RSaDpMax(const char *in);
REGISTERSIM_EXPORT int __DArtiMax(const char *in);
REGISTERSIM_EXPORT int __WCArtic(const char *in, const char *out);
REGISTERSIM_EXPORT int __RSaPoExN(const char *in, const char *out);

// Rings up one line on the open receipt of the register whose Micra folder is given. price < 0
// takes the article's price. Returns 0, 1 for a PLU the register does not know, 5 for a write
// failure.
REGISTERSIM_EXPORT int registersim_sell(const char *micraFolder, int plu, double quantity, double price);
// A register reset or replaced: receipt numbers start at 1 again; the journal stays.
// Returns 0, or 5 for a write failure.
REGISTERSIM_EXPORT int registersim_reset(const char *micraFolder);
// Closes the open receipt into the journal. Returns its receipt number, 0 when nothing was open,
// -5 for a write failure.
REGISTERSIM_EXPORT int registersim_close(const char *micraFolder);
