#include "design/tav_theme.h"

#include <QFont>
#include <QFontDatabase>
#include <QFileInfo>
#include <QResource>

#include <QtConcurrent>

#include <atomic>
#include <mutex>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tav {

namespace {

struct FontFile {
    const char* family;
    const char* path;
};

// The outlined icon set travels in the module's resources (assets/fonts, with
// its licence), so every icon of the application comes from this one face.
constexpr FontFile kBundledFontFiles[] = {
    {kIconFontFamily, ":/assets/fonts/MaterialIconsOutlined-Regular.otf"},
};

// Where Debian's font packages put the other faces the design system relies
// on. They are normally known to the font database already; registering them
// directly covers set-ups whose font configuration does not scan these folders.
constexpr FontFile kSystemFontFiles[] = {
    {"JetBrains Mono", "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf"},
    {"JetBrains Mono", "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Bold.ttf"},
    {"Noto Sans Arabic", "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"},
    {"Noto Sans Arabic", "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf"},
};

} // namespace

void registerDesignFontFiles()
{
    // The font database is thread-safe; reading the system's fonts is the
    // slow part, which start-up does on a worker.
    static std::once_flag once;
    std::call_once(once, [] {
        const QStringList known = QFontDatabase::families();
        for (const FontFile& file : kBundledFontFiles) {
            // Added from the resource's bytes: a font added by its resource
            // path is read into memory twice, once to register it and again
            // to open it, and each copy stays.
            if (!known.contains(QLatin1String(file.family)))
                QFontDatabase::addApplicationFontFromData(QResource(QString::fromLatin1(file.path)).uncompressedData());
        }
        for (const FontFile& file : kSystemFontFiles) {
            if (known.contains(QLatin1String(file.family)))
                continue;
            const QString path = QString::fromLatin1(file.path);
            if (QFileInfo::exists(path))
                QFontDatabase::addApplicationFont(path);
        }
    });
}

namespace {

// Set once start-up has a worker register the files.
std::atomic<bool> g_registeringInBackground{false};

void installFontSubstitutions()
{
    // Families that screens request by name, mapped to installed faces.
    QFont::insertSubstitutions(QStringLiteral("JetBrainsMono"),
                               {QStringLiteral("JetBrains Mono"), QStringLiteral("DejaVu Sans Mono"),
                                QStringLiteral("Consolas"), QStringLiteral("monospace")});
    QFont::insertSubstitutions(QStringLiteral("InstrumentSerif"),
                               {QStringLiteral("Instrument Serif"), QStringLiteral("Noto Serif"),
                                QStringLiteral("DejaVu Serif"), QStringLiteral("Georgia"), QStringLiteral("serif")});
}

} // namespace

QFuture<void> registerDesignFontFilesInBackground()
{
    g_registeringInBackground = true;
    return QtConcurrent::run([] { registerDesignFontFiles(); });
}

void installDesignFonts()
{
    registerDesignFontFiles();
    installFontSubstitutions();
}

void prepareDesignFonts()
{
    installFontSubstitutions();
    if (!g_registeringInBackground)
        registerDesignFontFiles();
}

bool platformRequestsReducedMotion()
{
#ifdef Q_OS_WIN
    BOOL animations = TRUE;
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0))
        return animations == FALSE;
#endif
    return false;
}

} // namespace tav
