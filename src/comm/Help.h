#pragma once
// The help menu's work: the help pages and which of their sections belongs to a window, the
// documentation, the maker's mail and web site, the news program, the texts of the information
// window and the about box, and the splash fade. The help
// and the documentation are read from the shipped files' folder, the news program is looked for
// beside the executable; a missing one is told to the user instead of failing quietly.
#include "base/BuildInfo.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace comm {

inline constexpr const char *kProductName = "QTX Mirabox";
inline constexpr const char *kVersion = base::kProgramVersion;
inline constexpr const char *kSupportMail = "tamogatas@vendrik.hu";
inline constexpr const char *kWebSite = "https://www.vendrik.hu/";

QString helpFile(const QString &programFolder);        // Help/index.htm
QString documentationFile(const QString &programFolder); // Doc/QTX_Mirabox.pdf
QString newsProgram(const QString &programFolder);     // Ujdonsag
QUrl supportMailUrl();                                 // mailto: with the subject "Raktár program"
// The folder whose Logo.jpg the splash shows: the shop's own beside the program, else the shipped one.
QString splashFolder(const QString &programFiles, const QString &shippedFiles);

// The information window's text; the initial password is the one new databases are seeded with.
QString readmeText(const QString &initialPassword);
// The about box's product label and the maker's contact block.
QString aboutProductLabel();
QString contactBlock();

// The desktop's opener and the program starter; neither waits. Tests put recorders in.
using UrlOpener = std::function<bool(const QUrl &)>;
using ProgramStarter = std::function<bool(const QString &program, const QString &workingFolder)>;
UrlOpener &urlOpener();
ProgramStarter &programStarter();

// The guide's section (anchor of Help/index.htm) for a window's object name ("frm_Mozgas") or a
// main window page ("frm_Main@3", the page number); empty for a name the guide does not know.
QString helpAnchor(const QString &topic);
// Every topic the guide knows, with its anchor; a window without a section of its own points at
// the nearest one (its parent window's or its subsystem's).
struct HelpTopic {
    const char *topic;
    const char *anchor;
};
const QList<HelpTopic> &helpTopics();
// The guide among the shipped files; empty after telling the user that it is missing.
QString helpPage();

// The help actions (folders of the session). Each opens its file or address, or tells the
// user what is missing.
void OpenDocumentation();
void MailToMaker();
void OpenMakerSite();
void StartNews();

// The splash fade: after kDelayMs the opacity drops by kStep every kStepMs from 255; the window
// closes at the step that brings it to kCloseAt or less (23 steps, 255 down to 25).
class SplashFade {
public:
    static constexpr int kDelayMs = 1000;
    static constexpr int kStepMs = 21;
    static constexpr int kStep = 10;
    static constexpr int kCloseAt = 33;

    int opacity() const { return m_opacity; }
    int steps() const { return m_steps; }
    // One fade tick; true when the window is to close now.
    bool step()
    {
        m_opacity -= kStep;
        ++m_steps;
        return m_opacity <= kCloseAt;
    }

private:
    int m_opacity = 255;
    int m_steps = 0;
};

} // namespace comm
