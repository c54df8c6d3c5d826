#include "frmup.h"

#include "assinatura.h"
#include "comum.h"
#include "dl.h"
#include "moduloapoio.h"
#include "progressbarxp.h"
#include "shell/files/arquivos.h"
#include "shell/globais.h"
#include "shell/pastas.h"
#include "shell/platform/servicos.h"
#include "shell/ppp.h"
#include "shell/twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The folder of the copy a download window checks and starts, and its name once an
// installer was started from it; a random suffix of six letters or digits follows.
const QString PREFIXO_COPIA = QStringLiteral("atualizacao-");
const QString PREFIXO_INSTALADOR = QStringLiteral("instalador-");
// The folder's name while it is made, before it holds its lock.
const QString PREFIXO_PREPARO = QStringLiteral("preparo-");
// Locked while a download window works with the copy.
constexpr char ARQUIVO_USO[] = ".uso";
// An installer runs from its folder; a day after it was started it has long ended. A
// folder is in the making for an instant: one a day old was left by an ended program.
constexpr qint64 VIDA_PASTA_GUARDADA = 24 * 60 * 60;

// The user's cache folder, else the temporary folder; with a trailing separator.
QString pastaDaCopia()
{
    const QString cache = svc().pastaCacheSistema();
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return PastaTemp();
    return comBarra(cache);
}

// The folder of the copy, held by this window's lock on its ".uso" file from before it
// bears a name the start-up clean-up of another instance removes: it is made under a name
// that clean-up leaves alone for a day, locked, and only then renamed. Removed with what it
// holds when the object goes, unless kept.
class PastaDaCopia {
public:
    PastaDaCopia(const QString &base, const std::function<void(const QString &)> &feita)
    {
        QByteArray modelo = QFile::encodeName(base + PREFIXO_PREPARO + QStringLiteral("XXXXXX"));
        if (!::mkdtemp(modelo.data()))
            return;
        const QString preparo = QFile::decodeName(modelo);
        feita(preparo);
        m_fd = ::open(QFile::encodeName(preparo + QLatin1Char('/') + QLatin1String(ARQUIVO_USO)).constData(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            // Never onto a folder that is there: a new suffix instead.
            const QString sufixo = preparo.right(6);
            for (int i = 0; i < 16 && m_pasta.isEmpty(); ++i) {
                const QString nome = base + PREFIXO_COPIA + (i == 0 ? sufixo : QFile::decodeName(nomeAleatorio(QByteArray(), 6)));
                if (renomeiaSemSubstituir(preparo, nome))
                    m_pasta = nome;
                else if (errno != EEXIST && errno != ENOTEMPTY)
                    break;
            }
        }
        if (m_pasta.isEmpty())
            QDir(preparo).removeRecursively();
    }
    ~PastaDaCopia()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_remove && !m_pasta.isEmpty())
            QDir(m_pasta).removeRecursively();
    }
    PastaDaCopia(const PastaDaCopia &) = delete;
    PastaDaCopia &operator=(const PastaDaCopia &) = delete;

    bool isValid() const { return !m_pasta.isEmpty(); }
    QString path() const { return m_pasta; }
    QString filePath(const QString &nome) const { return m_pasta + QLatin1Char('/') + nome; }
    void setAutoRemove(bool remove) { m_remove = remove; }

private:
    static bool renomeiaSemSubstituir(const QString &de, const QString &para)
    {
        const QByteArray a = QFile::encodeName(de), b = QFile::encodeName(para);
        if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL)
            return false;
        // A file system without the exclusive rename: a plain one where the name is free.
        struct stat st;
        if (::lstat(b.constData(), &st) == 0) {
            errno = EEXIST;
            return false;
        }
        return ::rename(a.constData(), b.constData()) == 0;
    }

    int m_fd = -1;
    QString m_pasta;
    bool m_remove = true;
};

bool nomeDeCopia(const QString &nome, const QString &prefixo)
{
    if (nome.size() != prefixo.size() + 6 || !nome.startsWith(prefixo))
        return false;
    for (qsizetype i = prefixo.size(); i < nome.size(); ++i)
        if (nome.at(i) > QLatin1Char('z') || !nome.at(i).isLetterOrNumber())
            return false;
    return true;
}

// True while a download window holds the folder's lock.
bool emUso(int fd)
{
    const int uso = ::openat(fd, ARQUIVO_USO, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (uso < 0)
        return errno != ENOENT;
    const bool livre = ::flock(uso, LOCK_EX | LOCK_NB) == 0;
    ::close(uso);
    return !livre;
}

void limpaPasta(const QString &pasta, qint64 agora)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    QList<QByteArray> nomes;
    nomesDaPasta(fd, nomes);
    for (const QByteArray &bytes : nomes) {
        const QString nome = QFile::decodeName(bytes);
        const bool guardada = nomeDeCopia(nome, PREFIXO_INSTALADOR) || nomeDeCopia(nome, PREFIXO_PREPARO);
        if (!guardada && !nomeDeCopia(nome, PREFIXO_COPIA))
            continue;
        // Only this user's own folders, never a link in a folder's place.
        struct stat st;
        if (::fstatat(fd, bytes.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        if (guardada && qAbs(agora - qint64(st.st_mtime)) <= VIDA_PASTA_GUARDADA)
            continue;
        if (svc().falhaArquivo(OpArquivo::Excluir, pasta + nome) != ErroNenhum)
            continue;
        const int sub = ::openat(fd, bytes.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0)
            continue;
        const bool remove = !emUso(sub) && esvaziaPasta(sub, 8);
        ::close(sub);
        if (remove)
            ::unlinkat(fd, bytes.constData(), AT_REMOVEDIR);
    }
    ::close(fd);
}
}

void LimpaCopiasDoInstalador()
{
    // Where pastaDaCopia may have put them.
    QStringList pastas;
    const QString cache = svc().pastaCacheSistema();
    if (!cache.isEmpty())
        pastas.append(comBarra(cache));
    if (!pastas.contains(PastaTemp()))
        pastas.append(PastaTemp());
    const qint64 agora = svc().agora().toSecsSinceEpoch();
    for (const QString &p : pastas)
        limpaPasta(p, agora);
}

FrmUp::FrmUp(QWidget *pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("FrmUp"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral(" Zolfen Update"));
    setFixedSize(Tw(4605), Tw(1050));

    Label1 = rotuloTahoma(this, QStringLiteral("Label1"), QString(), true, 165, 120);
    Label2 = rotuloTahoma(this, QStringLiteral("Label2"), QStringLiteral("Fazendo o download da versão mais recente..."), false, 165, 405);

    ProgressBarXP1 = new ProgressBarXP(this);
    ProgressBarXP1->setObjectName(QStringLiteral("ProgressBarXP1"));
    ProgressBarXP1->setGeometry(TwRect(135, 690, 4350, 225));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    ProgressBarXP1->setFont(f);
    ProgressBarXP1->setMax(100);
    ProgressBarXP1->setMin(0);
    ProgressBarXP1->setShowText(false);
    ProgressBarXP1->setScrolling(0);
    ProgressBarXP1->setColor(0xC56A31);

    DL1 = new DL(this);

    // Form_Load
    Label1->setText(QStringLiteral("Zolfen - Update do ") + tituloAplicacao());
    Label1->adjustSize();
    if (G().DpiAlterado)
        AjustarDpi(this);
    centraNoDono(this);
}

void FrmUp::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_ativado)
        QTimer::singleShot(0, this, &FrmUp::Form_Activate);
}

bool FrmUp::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && !m_ativado)
        QTimer::singleShot(0, this, &FrmUp::Form_Activate);
    return QDialog::event(e);
}

void FrmUp::reject()
{
    if (!m_trabalhando)
        QDialog::reject();
}

void FrmUp::fecha()
{
    m_trabalhando = false;
    close();
}

void FrmUp::Form_Activate()
{
    if (m_ativado)
        return;
    m_ativado = true;
    m_trabalhando = true;
    // The window paints before the download starts.
    QCoreApplication::processEvents();
    const QString arquivo = ArquivoInstalador();
    const QString falhou = QStringLiteral("Não foi possivel fazer o download da atualização");
    const qint16 r = DL1->Download(G().LinkAtualizacao, arquivo, ProgressBarXP1, QStringLiteral("Id"), 30);
    if (r != DL::Concluido) {
        svc().MsgBox(falhou, vbOKOnly, tituloAplicacao());
        fecha();
        return;
    }
    if (!existeArquivo(arquivo)) {
        svc().MsgBox(QStringLiteral("Não foi possivel localizar o arquivo de instalação") + QStringLiteral("\r\r") +
                         QStringLiteral("Tente novamente mais tarde ou faça o download no site ") + EnderecoSite(),
                     vbOKOnly, tituloAplicacao());
        fecha();
        return;
    }
    // What is verified and started is a copy in a fresh folder only this user can
    // reach: the file in Documents could be replaced between the check and the start.
    const QString naoIniciou = QStringLiteral("Não foi possível iniciar a instalação da atualização.");
    PastaDaCopia privada(pastaDaCopia(), [this](const QString &pasta) { etapaDaCopia(EtapaCopia::PastaFeita, pasta); });
    const QString nome = QFileInfo(arquivo).fileName();
    const QString copia = privada.filePath(nome);
    if (!privada.isValid() || !QFile::copy(arquivo, copia) ||
        !QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        svc().MsgBox(naoIniciou, vbOKOnly, tituloAplicacao());
        fecha();
        return;
    }
    etapaDaCopia(EtapaCopia::CopiaFeita, privada.path());
    // Downloaded code runs only when the maker's signature on it verifies.
    if (!AssinaturaValida(copia)) {
        svc().MsgBox(falhou, vbOKOnly, tituloAplicacao());
        fecha();
        return;
    }
    svc().MsgBox(QStringLiteral("O ") + tituloAplicacao() + QStringLiteral(" será fechado para que a atualização seja feita"),
                 vbOKOnly, tituloAplicacao());
    // The installer runs from the copy, so its folder stays; under its new name the
    // start-up clean-up leaves it for a day. An installer that cannot be started leaves
    // the program running; the download stays in Documents.
    privada.setAutoRemove(false);
    const QFileInfo pastaCopia(privada.path());
    const QString pastaInstalador =
        pastaCopia.path() + QLatin1Char('/') + PREFIXO_INSTALADOR + pastaCopia.fileName().mid(PREFIXO_COPIA.size());
    const bool renomeada = QDir().rename(privada.path(), pastaInstalador);
    if (!renomeada || !svc().executarOculto(pastaInstalador + QLatin1Char('/') + nome,
                                            {QStringLiteral("/silent"), QStringLiteral("/suppressmsgboxes")})) {
        QDir(renomeada ? pastaInstalador : privada.path()).removeRecursively();
        svc().MsgBox(naoIniciou, vbOKOnly, tituloAplicacao());
        fecha();
        return;
    }
    svc().encerrarPrograma(1);
    fecha(); // only reached where ending the program is recorded instead (tests)
}
