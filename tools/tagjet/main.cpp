// tagjet: prints one label job, or several in order. It reads only its command line; the label
// engine is chosen by the environment variable TAGJET_ENGINE: "render" (the default) prints,
// "record:<file>" writes the calls to a file for tests.
#include "CommandLine.h"
#include "LabelEngine.h"

#include <QGuiApplication>
#include <cstdio>
#include <memory>

using namespace tagjet;

int main(int argc, char **argv)
{
    // The arguments are taken before Qt sees them: an item name such as "-reverse" must stay data.
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);

    const QString engineName = qEnvironmentVariable("TAGJET_ENGINE", QStringLiteral("render"));
    const bool recording = engineName.startsWith(QLatin1String("record:"));
    if (!recording && engineName != QLatin1String("render")) {
        std::fputs("Fatal Error: MFC initialization failed\n", stdout);
        return 1;
    }

    // A count past the limit is a mistake, not a job: refused before anything prints.
    const QList<Job> jobs = parseJobs(args);
    if (const QString refusal = copiesRefusal(jobs); !refusal.isEmpty()) {
        std::fputs(refusal.toUtf8().constData(), stdout);
        return 2;
    }

    // A label job shows no window: without a platform of its own it renders off screen.
    if (!recording && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (recording) app = std::make_unique<QCoreApplication>(qtArgc, qtArgv);
    else app = std::make_unique<QGuiApplication>(qtArgc, qtArgv);

    int exitCode = 0;
    std::unique_ptr<LabelEngine> engine = recording ? createRecordingEngine(engineName.mid(7)) : createRenderEngine();
    if (!engine) {
        std::fputs("Error: Cannot create the DymoAddIn.", stdout);
        std::fflush(stdout);
        exitCode = 1;
    }

    if (engine) {
        for (const Job &job : jobs) {
            if (!job.printer.isEmpty()) engine->selectPrinter(job.printer);
            if (!job.labelFile.isEmpty()) engine->open(job.labelFile);
            qint32 number = 0;
            for (const QString &entry : job.objectData) {
                const ObjectData d = splitObjectData(entry);
                if (!d.name.isEmpty()) engine->setText(d.name, d.text);
                else engine->setTextByNumber(++number, d.text);
            }
            engine->print(job.copies, false, job.tray);
        }
        engine->finish();
    }
    engine.reset();
    return exitCode;
}
