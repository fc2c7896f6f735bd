#include "demo/DemoGame.h"

#include <QDir>

namespace demo {

void writeGameFolder(const QString& dir) { QDir().mkpath(dir); }

} // namespace demo
