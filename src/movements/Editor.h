#pragma once
// The document editor without its window: the new header, the header store step, lines added,
// changed, removed, moved and remarked, the header totals and posting from the editor. Prompts,
// pickers and boxes go through ui(), so every path runs headless; the window only shows the state
// and hands the user's header edits over before each store.
#include "base/Interaction.h"
#include "masterdata/ItemSearch.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

struct TBeall;

namespace movements {

// The header values the user edits in the window. They reach the store with the next store of
// the header (the header store step or the totals step); closing the window drops them.
struct HeaderEdits {
    int ugyfel = 0;         // partner id, 0: none
    QDate datum;
    QString megjegyzes;
    QString bizonylat;      // stored in capitals
    bool cassaba = false;
    QDate szallhat;         // the delivery date picker: only the header store step writes it
};

// The totals query of the editor: no lines gives tetel 0 and hasLines false.
struct EditorTotals {
    bool hasLines = false;
    int tetel = 0;
    double osszar = 0, osszkiskerAr = 0, osszNyilvAr = 0;
};

struct EditorLine {
    int sor = 0;
    QString cikkszam;
    double db = 0, ar = 0, kiskerAr = 0, nyilvAr = 0;
    int vkod = 0;
    QString megjegyzes;
};

// The item picker a document type adds its lines with; false for types that add none.
bool ItemPickerOfType(const QString &type, ItemPickKind &kind);
// B, V and S need a partner before posting.
bool TypeNeedsPartner(const QString &type);
// True for B: the partner picker offers suppliers; customers for every other type.
bool TypePicksSuppliers(const QString &type);

// The item record of a code from the item table, deleted items included (empty code: none).
TCikk ReadItem(const QSqlDatabase &d, const QString &cikkszam);

// Inserts the header of a new document (mozgaz 0, no number yet) and returns its id.
// partner <= 0 leaves the document without a partner. Throws DbError.
int CreateEditorHeader(const QSqlDatabase &d, const TBeall &s, const QString &type, int partner,
                       const QDate &today = QDate::currentDate());

class DocumentEditing {
public:
    // Loads document mozgas (the editor opened on an existing document) or, with mozgas -1,
    // creates a new one of the type. An empty type takes the document's own. Throws DbError.
    DocumentEditing(const QSqlDatabase &d, const TBeall &s, const QString &type, int mozgas, int partner = -1);

    const QString &type() const { return m_type; }
    QString typeName() const { return m_typeName; }
    int mozgas() const { return m_mozgas; }
    bool isNew() const { return m_new; }
    bool readOnly() const { return m_posted; }
    bool storno() const { return m_storno; }
    int mozgaz() const { return m_mozgaz; }
    QString mozgazstr() const { return m_mozgazstr; }
    int pld() const { return m_pld; }
    // The partner's name as the window shows it (a picked partner shows before the next store).
    QString partnerName() const { return m_partnerName; }

    HeaderEdits &edits() { return m_edits; }
    const HeaderEdits &edits() const { return m_edits; }

    EditorTotals totals() const;
    QList<EditorLine> lines() const;
    EditorLine line(int sor) const;     // sor 0 when there is no such line

    // The header store step: the user's edits and the delivery date, the number at the first
    // store, the store hook. Throws DbError (nothing stored).
    void storeHeader();
    // The same, showing a failure as "Érvénytelen, vagy hiányos adat megadás" (before printing
    // and "Ment,könyvel"). True when stored.
    bool storeHeaderChecked();
    // The header totals step: the edits and the totals of the lines; a failure is shown.
    void storeTotals();

    // "ügyfél" button: the partner picker of the type; true when a partner was chosen.
    bool choosePartner();

    // One line from the type's picker (startCode: the current line's item) or, with typedCode set,
    // from the item code box. Returns the new line's number, 0 when nothing was added.
    int addLine(const QString &startCode);
    int addTypedLine(const QString &typedCode);
    // "Új sor": lines until a picker or prompt is cancelled, then the totals. added() follows each.
    void newLines(int currentSor, const std::function<void(int sor)> &added = {});
    // The item code box: one line and the totals. Returns the new line's number or 0.
    int addFromCodeBox(const QString &typedCode);
    // "Módosít" (sor 0: no current line). True when changed.
    bool modifyLine(int sor);
    // "Töröl": asks, removes and renumbers in one transaction. True when removed.
    bool deleteLine(int sor);
    // "Fel"/"Le": swaps with the neighbour in one transaction; the line's new number, 0 when not moved.
    int moveUp(int sor);
    int moveDown(int sor);
    // "Megjegyzés" of a line. True when stored.
    bool editRemark(int sor);

    // "Könyvel": the checks and messages in order, then number, flag and posting as one
    // transaction. True when posted.
    bool post();
    // "Ment,könyvel": the header store step, then posting unless posted. True: close the window.
    bool saveAndPost();

private:
    void load(int mozgas);
    void loadIdentity();
    void writeEdits(bool withDeliveryDate);
    void storeHeaderInScope();
    bool askQuantity(const TCikk &item, double &qty) const;
    bool insertLine(const TCikk &item, double qty, double price, int &sor);
    int addLineFrom(bool typed, const QString &text);
    int swapLines(int n, int m);

    QSqlDatabase m_db;
    const TBeall &m_s;
    QString m_type;
    QString m_typeName;
    int m_mozgas = 0;
    bool m_new = false;
    bool m_posted = false;
    bool m_storno = false;
    int m_mozgaz = 0;
    QString m_mozgazstr;
    int m_pld = 0;
    QString m_partnerName;
    HeaderEdits m_edits;
};

} // namespace movements
