#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

// A program to run and its arguments.
struct TLaunch {
    QString program;
    QStringList arguments;
    bool operator==(const TLaunch&) const = default;
};

// What decides how a program is started on the machine the editor runs on.
struct TLaunchHost {
    bool windows = false;
    QString wine; // the wine executable; empty where it is not installed
};

TLaunchHost currentLaunchHost();

// How `target`, whose file begins with `head`, is started on `host`: on Windows directly, as
// the shell does; elsewhere a Windows program ("MZ") through wine and a native one directly.
// Nothing when a Windows program has no wine to run it.
std::optional<TLaunch> programLaunch(const QString& target, QByteArrayView head,
                                     const TLaunchHost& host);
