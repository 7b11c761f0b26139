#pragma once

#include <QString>
#include <QTranslator>

class QCoreApplication;

namespace ordalis {

// Qt's own components (file dialogs, standard buttons, the engine's built-in
// texts) in the app's language: the system's catalogues of Qt, with the
// shell's table for the few texts they leave out. Call once, after the
// application object exists and before any view is made.
void installToolkitTranslations(QCoreApplication &app, const QString &language);

// The texts of Qt's components that the system's catalogues lack, from the
// shell's table; nothing for any other text.
class ToolkitTexts : public QTranslator
{
    Q_OBJECT

public:
    explicit ToolkitTexts(const QString &language, QObject *parent = nullptr);

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

private:
    QString m_language;
};

} // namespace ordalis
