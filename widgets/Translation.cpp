/*
 * Picks a language from the user's list, installs translators for the window and for Qt's own
 * texts, and fills numbered places in texts. InstallTranslations and RemoveTranslations share one
 * static pair of translators; a null Window marks the source language, for SpeaksSourceLanguage
 * too. The application object must exist before anything is installed, since Qt attaches
 * translators to it.
 */
#include "Translation.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

#include <memory>

namespace tv {

namespace {

// Where the build puts the window's translations among its resources.
const QString TranslationFolder = QStringLiteral(":/translations");

struct TInstalled {
    std::unique_ptr<QTranslator> Window;
    std::unique_ptr<QTranslator> Qt;
};

TInstalled& Installed() {
    static TInstalled Instance;
    return Instance;
}

// "en-Latn-US" -> "en"; "C.UTF-8" -> "c".
QString LanguageOf(const QString& UiLanguage) {
    QString Language = UiLanguage.toLower();
    const qsizetype End = Language.indexOf(QRegularExpression(QStringLiteral("[-_.@]")));
    return End < 0 ? Language : Language.left(End);
}

std::unique_ptr<QTranslator> Load(const QString& Name, const QString& Folder) {
    auto Translator = std::make_unique<QTranslator>();
    if (!Translator->load(Name, Folder)) return nullptr;
    // Qt does not take ownership here: the caller must keep the pointer, because destroying a
    // QTranslator also uninstalls it. RemoveTranslations relies on that.
    QCoreApplication::installTranslator(Translator.get());
    return Translator;
}

} // namespace

AnsiString TrBytes(const char* Context, const char* Source, const char* Disambiguation, int N) {
    const QByteArray Bytes = Tr(Context, Source, Disambiguation, N).toUtf8();
    return AnsiString(Bytes.constData(), static_cast<std::size_t>(Bytes.size()));
}

AnsiString FormatText(std::string_view Text, std::initializer_list<std::string_view> Args) {
    AnsiString Result;
    Result.reserve(Text.size());
    for (std::size_t I = 0; I < Text.size(); ++I) {
        // "%2" gives index 1. With two arguments "%3" has no value and is copied as it stands, and
        // "%10" is argument 1 followed by a 0.
        if (Text[I] == '%' && I + 1 < Text.size() && Text[I + 1] >= '1' && Text[I + 1] <= '9') {
            const std::size_t Index = static_cast<std::size_t>(Text[I + 1] - '1');
            if (Index < Args.size()) {
                Result += Args.begin()[Index];
                ++I;
                continue;
            }
        }
        Result += Text[I];
    }
    return Result;
}

QString ChooseTranslation(const QStringList& UiLanguages, const QStringList& Available) {
    if (UiLanguages.isEmpty()) return QString();
    // Order decides: fr, de with only de and en available gives de, but fr, ja, de stops at ja and
    // keeps the source texts.
    for (const QString& Entry : UiLanguages) {
        const QString Language = LanguageOf(Entry);
        if (Language.isEmpty() || Language == QLatin1String("c") || Language == QLatin1String("posix") ||
            Language == QLatin1String("ja"))
            return QString();
        if (Available.contains(Language)) return Language;
    }
    return Available.contains(QLatin1String("en")) ? QStringLiteral("en") : QString();
}

QStringList AvailableTranslations() {
    QStringList Languages;
    const QStringList Files = QDir(TranslationFolder).entryList({QStringLiteral("torvane_*.qm")});
    // The mid below drops the 8 characters of the prefix and the 3 of ".qm": torvane_en.qm has 13,
    // which leaves the 2 of "en".
    for (const QString& File : Files)
        Languages << File.mid(8, File.size() - 8 - 3);
    return Languages;
}

QString InstallTranslations(const QStringList& UiLanguages) {
    RemoveTranslations();
    TInstalled& Now = Installed();
    const QString Chosen = ChooseTranslation(UiLanguages, AvailableTranslations());
    if (!Chosen.isEmpty()) Now.Window = Load(QStringLiteral("torvane_") + Chosen, TranslationFolder);
    // Qt's own dialogs speak the window's language; their source texts are English.
    const QString QtLanguage = Chosen.isEmpty() ? QStringLiteral("ja") : Chosen;
    if (QtLanguage != QLatin1String("en"))
        Now.Qt = Load(QStringLiteral("qtbase_") + QtLanguage, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // When the window's file fails to load, the result is empty although a language was chosen, in
    // step with SpeaksSourceLanguage.
    return Now.Window ? Chosen : QString();
}

void RemoveTranslations() {
    Installed().Window.reset();
    Installed().Qt.reset();
}

bool SpeaksSourceLanguage() { return !Installed().Window; }

} // namespace tv
