#pragma once

#include <QStringList>
#include <QTextStream>

// Exit statuses of tessarin-skin.
enum TExitStatus { ExitClean = 0, ExitFindings = 1, ExitUsage = 2 };

// Runs tessarin-skin with `arguments` (without the program's name). Results go to `out`,
// errors and the progress bar to `err`; the bar is drawn only when `terminal` is true.
// Needs the application object (fonts, and the main window for rendering).
int runSkinTool(const QStringList& arguments, QTextStream& out, QTextStream& err,
                bool terminal = false);
