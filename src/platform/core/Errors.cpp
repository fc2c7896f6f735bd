/*
 * A TError gives back its own QString message; any other exception's what() text is decoded from
 * the local 8-bit encoding.
 */
#include "platform/core/Errors.h"

TError::TError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

QString exceptionMessage(const std::exception& e) {
    if (const auto* error = dynamic_cast<const TError*>(&e))
        return error->message();
    return QString::fromLocal8Bit(e.what());
}
