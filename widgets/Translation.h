// The window's language: its Japanese source texts, or a translation chosen from the user's
// UI languages.
#pragma once

#include "base/SysUtils.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <string_view>

namespace tv {

// Tr and TrBytes take translate()'s arguments, and scripts/update-translations.sh tells
// lupdate so: Context, the Japanese source text, a note that tells two equal texts apart,
// and the count that chooses a plural form (its %n).
inline QString Tr(const char* Context, const char* Source, const char* Disambiguation = nullptr, int N = -1) {
    return QCoreApplication::translate(Context, Source, Disambiguation, N);
}
// The same, as the bytes the window's strings hold.
AnsiString TrBytes(const char* Context, const char* Source, const char* Disambiguation = nullptr, int N = -1);

// Text with %1 to %9 replaced by Args, byte for byte: a file name that is not valid UTF-8
// stays as it is, and a "%2" in an argument is not replaced again.
AnsiString FormatText(std::string_view Text, std::initializer_list<std::string_view> Args);

// The translation that UiLanguages (most wanted first, as QLocale::uiLanguages gives them)
// ask for among Available ("en", ...), by their first entry that is Japanese, C or POSIX (the
// source texts: an empty result) or has a translation; English when no entry is either,
// the source texts when the list is empty.
QString ChooseTranslation(const QStringList& UiLanguages, const QStringList& Available);

// The languages that the window module carries translations for.
QStringList AvailableTranslations();

// Makes the window and Qt's own dialogs speak the language chosen for UiLanguages,
// replacing what an earlier call installed; returns the translation's name, empty for the
// source texts.
QString InstallTranslations(const QStringList& UiLanguages);

// Back to the source texts, Qt's own dialogs in their English.
void RemoveTranslations();

// True while the window speaks its Japanese source texts (no translation installed).
bool SpeaksSourceLanguage();

} // namespace tv
