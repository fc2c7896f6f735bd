/*
 * Builds the error texts the user sees. TError keeps its message as a QString and also passes it
 * to the std::runtime_error base. Each throw helper formats one fixed sentence, puts the path in
 * the platform's native separators and throws it as a TError.
 */
#include "platform/base/Errors.h"

#include <QDir>

TError::TError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

QString exceptionMessage(const std::exception& e) {
    // A TError returns its QString unchanged; any other exception's what() bytes are decoded with
    // the local 8-bit encoding.
    if (const auto* error = dynamic_cast<const TError*>(&e))
        return error->message();
    return QString::fromLocal8Bit(e.what());
}

void throwCannotOpenFile(const QString& path, const QString& reason) {
    throw TError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason));
}

void throwCannotCreateFolder(const QString& path, const QString& reason) {
    throw TError(QStringLiteral("Cannot create folder \"%1\". %2")
                     .arg(QDir::toNativeSeparators(path), reason));
}

void throwCannotCreateFile(const QString& path, const QString& reason) {
    throw TError(QStringLiteral("Cannot create file \"%1\". %2")
                     .arg(QDir::toNativeSeparators(path), reason));
}

void throwUnableToWrite(const QString& path) {
    throw TError(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(path)));
}
