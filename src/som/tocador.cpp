// The sound player, a module of its own that the program loads on the first sound:
// the audio libraries it brings in then cost no memory in a program that stays silent.
#include <QCoreApplication>
#include <QSoundEffect>
#include <QUrl>

extern "C" Q_DECL_EXPORT void vortiplex_toca_wav(const char16_t *arquivo, int tamanho)
{
    // One player for the whole program: a new sound replaces the one playing.
    static QSoundEffect *som = new QSoundEffect(QCoreApplication::instance());
    som->stop();
    som->setSource(QUrl::fromLocalFile(QString(reinterpret_cast<const QChar *>(arquivo), tamanho)));
    som->play();
}
