#include "servicosqt.h"

#include "shell/globais.h"
#include "seletorpasta.h"
#include "somwav.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDialog>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTranslator>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <ctime>

QString textoDeMensagem(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

bool TraduzToolkit()
{
    // The program speaks Portuguese only, whatever the user's locale: the toolkit's own
    // dialogs and menus (a text box's menu) too, and dates and numbers
    // the toolkit formats are in the Brazilian form.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto *traducao = new QTranslator(QCoreApplication::instance());
    if (traducao->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(traducao))
        return true;
    delete traducao;
    return false;
}

static QString tituloOuPadrao(const QString &titulo)
{
    if (!titulo.isEmpty())
        return titulo;
    return G().TituloAplicacao.isEmpty() ? QString::fromLatin1(TITULO_APLICACAO) : G().TituloAplicacao;
}

ServicosQt::ServicosQt() = default;
ServicosQt::~ServicosQt() = default;

int ServicosQt::MsgBox(const QString &texto, int botoes, const QString &titulo)
{
    QMessageBox box;
    box.setWindowTitle(tituloOuPadrao(titulo));
    box.setText(textoDeMensagem(texto));
    switch (botoes & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (botoes & 0x0F) {
    case vbOKCancel: {
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        auto *c = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        box.exec();
        return box.clickedButton() == static_cast<QAbstractButton *>(c) || box.clickedButton() == nullptr ? vbCancel : vbOK;
    }
    case vbYesNo: {
        // S and N answer, as a Windows box's Yes and No answer to their letters.
        auto *s = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        auto *n = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        box.setEscapeButton(n);
        box.exec();
        return box.clickedButton() == static_cast<QAbstractButton *>(s) ? vbYes : vbNo;
    }
    case vbRetryCancel: {
        auto *r = box.addButton(QStringLiteral("Repetir"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        box.exec();
        return box.clickedButton() == static_cast<QAbstractButton *>(r) ? vbRetry : vbCancel;
    }
    default:
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
        return vbOK;
    }
}

QString ServicosQt::InputBox(const QString &prompt, const QString &titulo, const QString &padrao)
{
    // Portuguese buttons without the style's icons, like the message boxes.
    QInputDialog caixa;
    caixa.setWindowTitle(tituloOuPadrao(titulo));
    caixa.setLabelText(textoDeMensagem(prompt));
    caixa.setTextValue(padrao);
    caixa.setOkButtonText(QStringLiteral("OK"));
    caixa.setCancelButtonText(QStringLiteral("Cancelar"));
    for (QAbstractButton *b : caixa.findChildren<QAbstractButton *>())
        b->setIcon(QIcon());
    return caixa.exec() == QDialog::Accepted ? caixa.textValue() : QString();
}

int ServicosQt::mostrarModal(QDialog *janela)
{
    QPointer<QDialog> j(janela);
    const int r = janela->exec();
    // Deleted now, not later: a window closed inside a chain of modal windows would
    // otherwise keep its pictures and its window-sized backing store until the
    // outermost of them closes.
    delete j.data();
    return r;
}

QString ServicosQt::selecionaPasta(const QString &prompt, const QString &pastaInicial, QWidget *dono)
{
    SeletorPasta seletor(prompt, pastaInicial, dono);
    seletor.exec();
    return seletor.resposta();
}

bool ServicosQt::abrirDocumento(const QString &caminhoOuUrl)
{
    const QUrl url = caminhoOuUrl.contains(QLatin1String("://")) ? QUrl(caminhoOuUrl)
                                                                 : QUrl::fromLocalFile(caminhoOuUrl);
    return QDesktopServices::openUrl(url);
}

bool ServicosQt::executarOculto(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.setProgram(programa);
    p.setArguments(args);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    return p.startDetached();
}

void ServicosQt::tocarWav(const QString &arquivo)
{
    // A missing sound file gives the system's default sound.
    if (!QFileInfo::exists(arquivo)) {
        QApplication::beep();
        return;
    }
    // One player, made on the first sound.
    if (!m_tocador)
        m_tocador = std::make_unique<TocadorWav>(saidaServidorSom());
    m_tocador->toca(arquivo);
}

void ServicosQt::encerrarPrograma(int codigo)
{
    std::fflush(nullptr);
    std::_Exit(codigo);
}

double ServicosQt::segundosDesdeMeiaNoite()
{
#ifdef Q_OS_UNIX
    // Read on every keystroke and every second of a lesson: the C library's local time
    // is far cheaper than the toolkit's, which looks the time zone up on every call. The
    // zone is still looked up again once a minute, so a change of it is followed.
    static qint64 proximaZona = 0;
    if (monotonicoMs() >= proximaZona) {
        tzset();
        proximaZona = monotonicoMs() + 60000;
    }
    timespec ts{};
    std::tm local{};
    if (clock_gettime(CLOCK_REALTIME, &ts) == 0 && localtime_r(&ts.tv_sec, &local)) {
        const qint64 ms = (qint64(local.tm_hour) * 3600 + local.tm_min * 60 + qMin(local.tm_sec, 59)) * 1000
            + ts.tv_nsec / 1000000;
        return ms / 1000.0;
    }
#endif
    const QTime t = QTime::currentTime();
    return t.msecsSinceStartOfDay() / 1000.0;
}

QDateTime ServicosQt::agora() { return QDateTime::currentDateTime(); }

qint64 ServicosQt::monotonicoMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

int ServicosQt::dpiTela()
{
    if (auto *s = QGuiApplication::primaryScreen())
        return qRound(s->logicalDotsPerInch());
    return -1;
}

QString ServicosQt::pastaDocumentosSistema()
{
    // Not every desktop makes a Documents folder; the home folder is then the user's own.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty() && QFileInfo(docs).isDir())
        return docs;
    return QDir::homePath();
}

QString ServicosQt::pastaCacheSistema()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString ServicosQt::variavelAmbiente(const QString &nome) { return qEnvironmentVariable(nome.toLocal8Bit().constData()); }

QString ServicosQt::pastaPrograma() { return QCoreApplication::applicationDirPath(); }

QRect ServicosQt::geometriaTela()
{
    if (auto *s = QGuiApplication::primaryScreen())
        return s->geometry();
    return QRect(0, 0, 1024, 768);
}
