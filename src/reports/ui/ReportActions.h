#pragma once
// The printouts the windows start: documents and chits, the cash box, and any list as a grid.
// Each reports its failure once to the user and returns.
#include <QDate>
#include <QString>

class QWidget;
class ListView;

namespace reports {

// The document form on paper: szallpld copies of a delivery note, one of any other type, each
// raising pld first. Printed on the remembered delivery-note printer (Printers/SzallLev) when it
// is installed, else on the default printer. True when every copy went out.
bool PrintDocument(QWidget *parent, int mozgas, bool reprint, bool storno);
void PreviewDocument(QWidget *parent, int mozgas, bool reprint, bool storno);
// The chit, straight to the default printer.
bool PrintChit(QWidget *parent, int mozgas);

// The main window's document page: refuses an unposted document ("A bizonylat még nincs
// könyvelve"); the reprint and storno flags come from the stored header.
void PrintDocumentFromList(QWidget *parent, int mozgas, bool preview);

// The cash box window's print: every entry, or the filtered day's; the short output choice.
void PrintCashBox(QWidget *parent, const QDate &filterDay);
// "Kassza nyomtatás": the day asked, then the full output choice.
void PrintDailyCash(QWidget *parent);

// PrintGrid: a list printed (printNow) or previewed as its grid shows it.
void PrintGrid(QWidget *parent, ListView *list, bool printNow, bool portrait, const QString &subtitle,
               const QString &totalField, double fontSize, const QString &title);

} // namespace reports
