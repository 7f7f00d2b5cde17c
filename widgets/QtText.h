// Conversions between our byte strings and Qt's strings, at the edges only.
#pragma once

#include "base/SysUtils.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string_view>

namespace tv {

// Texts (captions, messages, what is typed) in the system's code page. A literal in our own
// sources is UTF-8 whatever the code page, and goes through QString::fromUtf8 instead.
inline QString ToQString(std::string_view Text) {
    return QString::fromLocal8Bit(Text.data(), static_cast<qsizetype>(Text.size()));
}
inline AnsiString FromQString(const QString& Text) {
    QByteArray Bytes = Text.toLocal8Bit();
    return AnsiString(Bytes.constData(), static_cast<size_t>(Bytes.size()));
}

// File names: Qt's own encoding of names keeps bytes that are not valid in the code page.
inline QString PathToQString(const AnsiString& Path) {
    return QFile::decodeName(QByteArray(Path.data(), static_cast<qsizetype>(Path.size())));
}
inline AnsiString PathFromQString(const QString& Path) {
    QByteArray Bytes = QFile::encodeName(Path);
    return AnsiString(Bytes.constData(), static_cast<size_t>(Bytes.size()));
}

} // namespace tv
