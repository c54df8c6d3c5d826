#include "servicosqt.h"

#include "shell/globais.h"
#include "somwav.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDialog>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLayout>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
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
    // dialogs and menus (the folder picker, a text box's menu) too, and dates and numbers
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

namespace {
// The picker's list as the toolkit's file model gives it, but for the type and the date:
// the model takes the date's form from the system's locale, not the program's, and names a
// folder with a text the toolkit's Brazilian translation lacks.
class ColunasEmPortugues : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &indice, int papel) const override
    {
        const auto *arquivos = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (arquivos && papel == Qt::DisplayRole && (indice.column() == 2 || indice.column() == 3)) {
            const QModelIndex origem = mapToSource(indice);
            if (indice.column() == 3)
                return QLocale().toString(arquivos->lastModified(origem), QLocale::ShortFormat);
            if (arquivos->isDir(origem))
                return arquivos->fileInfo(origem).isRoot() ? QStringLiteral("Unidade") : QStringLiteral("Pasta");
        }
        return QIdentityProxyModel::data(indice, papel);
    }
};

// The window widened (within the screen) until the list shows every column as wide as its
// texts, and the places beside it their names: the texts grow with the DPI.
void ajustaColunas(QFileDialog &seletor, QTreeView *lista)
{
    QHeaderView *cabecalho = lista->header();
    int falta = -lista->viewport()->width();
    for (int c = 0; c < cabecalho->count(); ++c)
        if (!cabecalho->isSectionHidden(c))
            falta += qMax(static_cast<QAbstractItemView *>(lista)->sizeHintForColumn(c), cabecalho->sectionSizeHint(c));
    auto *lugares = seletor.findChild<QListView *>(QStringLiteral("sidebar"));
    auto *divisao = seletor.findChild<QSplitter *>(QStringLiteral("splitter"));
    int lado = 0;
    if (lugares && divisao && divisao->count() == 2) {
        lado = static_cast<QAbstractItemView *>(lugares)->sizeHintForColumn(0) + 2 * lugares->frameWidth();
        falta += qMax(0, lado - lugares->width());
    }
    if (falta > 0) {
        const QScreen *tela = seletor.screen();
        const int maximo = tela ? tela->availableGeometry().width() : seletor.width() + falta;
        seletor.resize(qMin(seletor.width() + falta, maximo), seletor.height());
        if (seletor.layout())
            seletor.layout()->activate();
    }
    if (lado > lugares->width())
        divisao->setSizes({lado, divisao->width() - lado - divisao->handleWidth()});
}
} // namespace

QString ServicosQt::selecionaPasta(const QString &prompt, const QString &pastaInicial)
{
    // The toolkit's own picker, never the desktop's: its texts are the program's Portuguese.
    QFileDialog seletor(nullptr, prompt, pastaInicial);
    seletor.setFileMode(QFileDialog::Directory);
    seletor.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks | QFileDialog::DontUseNativeDialog);
    seletor.setProxyModel(new ColunasEmPortugues(&seletor));
    if (auto *lista = seletor.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        // Size, type and date always whole; a name too long for the screen is what gets cut.
        lista->header()->setStretchLastSection(false);
        lista->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        lista->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        // The list fills as the folder is read.
        if (auto *arquivos = seletor.findChild<QFileSystemModel *>())
            QObject::connect(arquivos, &QFileSystemModel::directoryLoaded, &seletor, [&seletor, lista] {
                QTimer::singleShot(0, &seletor, [&seletor, lista] { ajustaColunas(seletor, lista); });
            });
    }
    if (seletor.exec() != QDialog::Accepted)
        return QString();
    return seletor.selectedFiles().value(0);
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
