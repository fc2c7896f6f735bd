#pragma once

#include <QString>
#include <stdexcept>

// A failure the user must be told about. Handlers let it escape; the application
// object catches it at the event loop and shows the default error box.
class TError : public std::runtime_error {
public:
    explicit TError(const QString& message);
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The text of an exception as the user sees it.
QString exceptionMessage(const std::exception& e);

// A file that cannot be read.
[[noreturn]] void throwCannotOpenFile(const QString& path, const QString& reason);

// The texts of the write failures of a save: a folder, a picture file, and an INI file.
[[noreturn]] void throwCannotCreateFolder(const QString& path, const QString& reason);
[[noreturn]] void throwCannotCreateFile(const QString& path, const QString& reason);
[[noreturn]] void throwUnableToWrite(const QString& path);
