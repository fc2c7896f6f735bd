/*
 * Checks many skins in parallel and writes their findings either as compiler-style text or as
 * JSON. checkSkins spreads the targets over a pool of QThreads. Each thread pulls indices from a
 * shared atomic counter and writes each report into its own slot, while the calling thread waits
 * on a condition variable and reports progress. writeText and writeJson walk the reports in order
 * and share the totals helper, in which each refused archive counts as one error.
 */
#include "cli/core/CheckCommand.h"

#include "cli/core/TextLines.h"
#include "platform/files/FileNames.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;
using Severity = TFinding::Severity;

QList<TSkinReport> checkSkins(const QList<TSkinTarget>& targets,
                              const std::function<void(int)>& progress) {
    const int count = int(targets.size());
    QList<TSkinReport> reports(count);
    // All slots exist before any thread starts and the list is never resized meanwhile, so workers
    // write distinct elements without locking.
    TSkinReport* const results = reports.data(); // written by the workers, one slot each
    TFontFaces fonts;
    std::atomic<int> next{0};
    int done = 0;
    std::mutex mutex;
    std::condition_variable finished;
    const auto work = [&] {
        // The atomic post-increment hands each index to exactly one thread; a thread stops once
        // the index it gets reaches count.
        for (int i = next++; i < count; i = next++) {
            results[i] = checkSkin(targets[i], fonts);
            // A skin of an archive is named by the archive and its entry, and so are the
            // pictures its findings mention, instead of the private copy they were read from.
            if (targets[i].unpacked) {
                results[i].file = targets[i].shown;
                for (TFinding& f : results[i].findings)
                    f.text = targets[i].named(f.text);
            }
            // done is changed under the mutex because the waiting thread reads it in its wait
            // predicate.
            const std::lock_guard lock(mutex);
            ++done;
            finished.notify_one();
        }
    };
    // Threads that Qt starts: Qt's data of a thread it did not start is freed at that thread's
    // end, which crashes with the threads of MinGW's runtime on Windows.
    const int threads = std::clamp(QThread::idealThreadCount(), 1, std::max(count, 1));
    std::vector<std::unique_ptr<QThread>> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back(QThread::create(work));
        pool.back()->start();
    }
    // Skins may finish while the progress is being shown; the last count must still be shown.
    int reported = 0;
    // Each wake-up catches up to the current done, so skins finishing during a callback show as a
    // jump, such as 3 to 6. The lock is released around the callback so workers are not blocked.
    // With no targets the loop never runs.
    for (std::unique_lock lock(mutex); reported < count;) {
        finished.wait(lock, [&] { return done > reported; });
        reported = done;
        if (progress) {
            lock.unlock();
            progress(reported);
            lock.lock();
        }
    }
    // The threads are joined before returning because the work lambda holds references to this
    // function's locals.
    for (const std::unique_ptr<QThread>& t : pool)
        t->wait();
    return reports;
}

namespace {

QString severityName(Severity s) {
    return s == Severity::Error ? u"error"_s : u"warning"_s;
}

// For example, (1, "skin") gives "1 skin" and (0, "error") gives "0 errors".
QString counted(int n, const QString& word) {
    return u"%1 %2%3"_s.arg(n).arg(word, n == 1 ? QString() : u"s"_s);
}

struct Totals {
    int errors = 0;
    int warnings = 0;
    int skinsWithErrors = 0;
};

// Refused archives seed the error count but never add to skinsWithErrors.
Totals totals(const QList<TSkinReport>& reports, int refused = 0) {
    Totals t;
    t.errors = refused;
    for (const TSkinReport& r : reports) {
        const int errors = r.count(Severity::Error);
        t.errors += errors;
        t.warnings += r.count(Severity::Warning);
        t.skinsWithErrors += errors > 0 ? 1 : 0;
    }
    return t;
}

} // namespace

// Calls totals without refused archives, so refusals alone never make this true.
bool anyError(const QList<TSkinReport>& reports) {
    return totals(reports).errors > 0;
}

void writeText(QTextStream& out, const QList<TSkinReport>& reports, int refused) {
    for (const TSkinReport& r : reports) {
        for (const TFinding& f : r.findings) {
            QString place = displayFileName(r.file);
            if (f.line > 0)
                place += u':' + QString::number(f.line);
            writeLine(out, place + u": "_s + severityName(f.severity) + u": "_s + f.text);
        }
    }
    const Totals t = totals(reports, refused);
    // For example: "checked 2 skins: 3 errors, 1 warning (1 skin with errors, 1 archive refused)";
    // the bracket is left out when both notes are zero.
    QString summary = u"checked "_s + counted(int(reports.size()), u"skin"_s) + u": "_s +
                      counted(t.errors, u"error"_s) + u", "_s + counted(t.warnings, u"warning"_s);
    QStringList notes;
    if (t.skinsWithErrors > 0)
        notes << counted(t.skinsWithErrors, u"skin"_s) + u" with errors"_s;
    if (refused > 0)
        notes << counted(refused, u"archive"_s) + u" refused"_s;
    if (!notes.isEmpty())
        summary += u" ("_s + notes.join(u", "_s) + u')';
    writeLine(out, summary);
    out.flush();
}

void writeJson(QTextStream& out, const QList<TSkinReport>& reports, int refused) {
    QJsonArray skins;
    for (const TSkinReport& r : reports) {
        QJsonArray findings;
        for (const TFinding& f : r.findings) {
            // A finding without a line gets null for "line" instead of 0.
            findings.append(QJsonObject{
                {u"line"_s, f.line > 0 ? QJsonValue(f.line) : QJsonValue()},
                {u"severity"_s, severityName(f.severity)},
                {u"section"_s, f.section},
                {u"key"_s, f.key},
                {u"message"_s, f.text},
            });
        }
        skins.append(QJsonObject{
            {u"file"_s, displayFileName(r.file)},
            {u"errors"_s, r.count(Severity::Error)},
            {u"warnings"_s, r.count(Severity::Warning)},
            {u"findings"_s, findings},
        });
    }
    const Totals t = totals(reports, refused);
    const QJsonObject summary{
        {u"skins"_s, int(reports.size())}, {u"errors"_s, t.errors},
        {u"warnings"_s, t.warnings},       {u"skinsWithErrors"_s, t.skinsWithErrors},
        {u"archivesRefused"_s, refused},
    };
    const QJsonDocument document(QJsonObject{{u"skins"_s, skins}, {u"summary"_s, summary}});
    // toJson yields UTF-8 bytes, which are decoded back to text for the stream.
    out << QString::fromUtf8(document.toJson(QJsonDocument::Indented));
    out.flush();
}
