#include "platform/Application.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Tests run with the program's own application object (its error box, translation and font
// substitutes) on the headless platform unless one is chosen. What the program remembers
// goes to a folder of the run's own, never to the user's settings.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", HeadlessPlatform);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    const QTemporaryDir settings;
    for (const auto scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(QSettings::NativeFormat, scope, settings.path());
    return RUN_ALL_TESTS();
}
