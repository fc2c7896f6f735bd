#include "support/GameFolder.h"

#include "demo/DemoGame.h"

TWorkingFolder::TWorkingFolder() : m_previous(QDir::currentPath()) {
    QDir::setCurrent(m_dir.path());
}

TWorkingFolder::~TWorkingFolder() {
    QDir::setCurrent(m_previous);
}

TDemoGameFolder::TDemoGameFolder() {
    demo::writeGameFolder(path());
}
