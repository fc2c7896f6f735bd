#pragma once

#include "cli/core/SkinCheck.h"
#include "cli/core/SkinFiles.h"

#include <QList>
#include <QTextStream>
#include <functional>

// Checks every skin on all cores; reports come back in the order of `targets`.
// `progress` is called with the number done after each skin (from the calling thread).
QList<TSkinReport> checkSkins(const QList<TSkinTarget>& targets,
                              const std::function<void(int done)>& progress = {});

// One line per finding, the way compilers write them, then a summary line. `refused` archives
// (reported as they were found) count as an error each.
void writeText(QTextStream& out, const QList<TSkinReport>& reports, int refused = 0);
// The same as one JSON document.
void writeJson(QTextStream& out, const QList<TSkinReport>& reports, int refused = 0);

// Whether any skin has an error.
bool anyError(const QList<TSkinReport>& reports);
