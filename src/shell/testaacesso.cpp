#include "testaacesso.h"

#include "files/arquivos.h"
#include "globais.h"
#include "pastas.h"
#include "platform/servicos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<QString(const QString &)> &raizFn()
{
    static std::function<QString(const QString &)> f;
    return f;
}

// Not an error number: the name is held by something that is not a probe file (a link,
// a FIFO, a socket, a device, or a name taken by the time it was created).
constexpr int kPassaAdiante = -1;

// What holds a probe's name, seen without following a link. A folder counts with the
// files: opening it gives its error (75). A file or folder of another user (his own probe
// at this moment, or one he left) says nothing of this user's rights: passed over too.
enum class Ocupante { Nada, ArquivoOuPasta, Alheio, Outro };

Ocupante ocupante(const QString &caminho)
{
    struct stat st;
    if (::lstat(QFile::encodeName(caminho).constData(), &st) != 0)
        return Ocupante::Nada;   // missing, or the open will tell what is wrong
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return Ocupante::Outro;
    return st.st_uid == ::geteuid() ? Ocupante::ArquivoOuPasta : Ocupante::Alheio;
}

// Opens the file with the flags and closes it again; the fault seam answers first, for
// each step the open stands for. Another user may plant anything under a probe's name in
// a shared folder: the open never follows a link, never waits on a FIFO, and only a
// regular file counts.
int abreEFecha(const QString &caminho, std::initializer_list<OpArquivo> ops, int flags)
{
    for (const OpArquivo op : ops)
        if (const int e = svc().falhaArquivo(op, caminho))
            return e;
    const int fd = abreRegularEm(AT_FDCWD, QFile::encodeName(caminho).constData(), flags);
    if (fd < 0) {
        const int erro = errno;
        if (erro == EEXIST || erro == EINVAL || ocupante(caminho) == Ocupante::Outro)
            return kPassaAdiante;
        return ErroDoSistema(erro, caminho);
    }
    if (::close(fd) != 0)
        return ErroDoSistema(errno, caminho);
    return ErroNenhum;
}

int abreLeituraGravacao(const QString &c) { return abreEFecha(c, {OpArquivo::Gravar}, O_RDWR); }
int abreLeitura(const QString &c) { return abreEFecha(c, {OpArquivo::Ler}, O_RDONLY); }

// The read probe's two opens of a file that is there: for reading and writing, then for reading.
int abreParaLerEGravar(const QString &c)
{
    if (const int e = abreLeituraGravacao(c))
        return e;
    return abreLeitura(c);
}

// A probe never destroys or empties a file that was there before it: the create-and-delete
// part takes the probe's own name when nothing holds it, else a free name beside it. The
// create is exclusive, so a name that something took meanwhile moves on to the next one.
// ops are the probe's steps that the create stands for; alvo gets the name created.
int criaLivre(const QString &base, bool usaBase, std::initializer_list<OpArquivo> ops, QString &alvo)
{
    for (int i = usaBase ? 0 : 1; i <= 1000; ++i) {
        alvo = i == 0 ? base
                      : base + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid()) +
                            QLatin1Char('.') + QString::number(i);
        if (i > 0 && ocupante(alvo) != Ocupante::Nada)
            continue;
        const int e = abreEFecha(alvo, ops, O_RDWR | O_CREAT | O_EXCL);
        if (e != kPassaAdiante)
            return e;
    }
    return ErroAcessoCaminho;
}

int exclui(const QString &caminho)
{
    if (const int e = svc().falhaArquivo(OpArquivo::Excluir, caminho))
        return e;
    if (::unlink(QFile::encodeName(caminho).constData()) != 0)
        return ErroDoSistema(errno, caminho);
    return ErroNenhum;
}

int sondaGravacao(const QString &pasta, bool completa)
{
    const QString bak = pasta + QStringLiteral("alunos.bak");
    const Ocupante o = ocupante(bak);
    if (o == Ocupante::ArquivoOuPasta)
        if (const int e = abreLeituraGravacao(bak); e > 0)
            return e;
    // The full probe's open of a missing "alunos.bak" creates it: the create below.
    QString alvo;
    const int e = o == Ocupante::Nada && completa ? criaLivre(bak, true, {OpArquivo::Gravar, OpArquivo::Criar}, alvo)
                                                  : criaLivre(bak, o == Ocupante::Nada, {OpArquivo::Criar}, alvo);
    return e ? e : exclui(alvo);
}

// The register itself (full read probe) is created when missing, but never through a link;
// anything but a regular file in its place is refused.
int abreCadastro(const QString &arquivo)
{
    int e = abreEFecha(arquivo, {OpArquivo::Gravar}, O_RDWR | O_CREAT);
    if (!e)
        e = abreLeitura(arquivo);
    return e == kPassaAdiante ? int(ErroAcessoCaminho) : e;
}

int sondaLeitura(const QString &pasta, bool completa)
{
    if (completa)
        return abreCadastro(pasta + NomeArquivoCadastro());
    const QString teste = pasta + QStringLiteral("testevpx");
    const Ocupante o = ocupante(teste);
    if (o == Ocupante::ArquivoOuPasta)
        if (const int e = abreParaLerEGravar(teste); e > 0)
            return e;
    QString alvo;
    if (const int e = criaLivre(teste, o == Ocupante::Nada, {OpArquivo::Gravar}, alvo))
        return e;
    if (const int e = abreLeitura(alvo); e > 0)
        return e;
    exclui(alvo);   // a probe file left behind does no harm
    return ErroNenhum;
}

int explicaFalha(int erro, const QString &pasta)
{
    const QString cr = QStringLiteral("\r");
    const QString titulo = QStringLiteral("Erro numero ") + QString::number(erro);
    switch (erro) {
    case ErroNomeArquivo:
        svc().MsgBox(QStringLiteral("Não foi possível criar/acessar o arquivo na unidade ") + pasta, vbOKOnly, titulo);
        return -1;
    case ErroPermissao:
        return svc().MsgBox(QStringLiteral("Não foi possível gravar em ") + pasta + cr + cr +
                                QStringLiteral("Verifique se o disco está protegido contra gravação, ou se possui "
                                               "permissão para gravar no arquivo"),
                            vbOKCancel) == vbOK
                   ? ErroPermissao
                   : -1;
    case ErroDiscoNaoPronto:
        return svc().MsgBox(QStringLiteral("Insira o disco no drive e clique em OK"), vbOKCancel) == vbOK
                   ? ErroDiscoNaoPronto
                   : -1;
    case ErroAcessoCaminho:
        svc().MsgBox(QStringLiteral("Não foi possivel gravar em ") + pasta + cr + cr +
                     QStringLiteral("Se for uma unidade ou local de rede, verifique em Compartilhamento->Permissões "
                                    "se está configurado para permitir gravar na unidade."));
        return -1;
    case ErroCaminho:
        svc().MsgBox(QStringLiteral("Não foi possível gravar em ") + pasta + cr + QStringLiteral("Caminho não encontrado") +
                         cr + cr + QStringLiteral("Se for um local de rede verifique se está disponível"),
                     vbOKOnly, titulo);
        return -1;
    default:
        return -1;
    }
}

} // namespace

QString NomeArquivoCadastro()
{
    return G().ArquivoCadastro.isEmpty() ? QString::fromLatin1(ARQUIVO_CADASTRO) : G().ArquivoCadastro;
}

QString RaizUnidade(const QString &caminho)
{
    if (raizFn())
        return comBarra(raizFn()(caminho));
    const QStorageInfo info(caminho);
    return info.isValid() ? comBarra(info.rootPath()) : QString();
}

void defineRaizUnidade(std::function<QString(const QString &)> f) { raizFn() = std::move(f); }

QString AjustaLocalCadastro(const QString &pasta)
{
    const QString docs = PastaDocumentos();
    if (!existePasta(docs) || pasta.isEmpty())
        return pasta;
    const QString raiz = RaizUnidade(docs);
    if (raiz.isEmpty() || comBarra(pasta) != raiz || raiz == docs)
        return pasta;
    const QString nome = NomeArquivoCadastro();
    if (existeArquivo(docs + nome) || !existeArquivo(raiz + nome))
        return docs;
    // Move the register kept at the root: the root's file goes only once the copy is
    // there whole.
    QByteArray bytes;
    if (lerArquivo(raiz + nome, bytes) != ErroNenhum || gravarArquivo(docs + nome, bytes) != ErroNenhum)
        return pasta;
    QByteArray copia;
    if (lerArquivo(docs + nome, copia) != ErroNenhum || copia != bytes)
        return pasta;
    excluirArquivo(raiz + nome);
    return docs;
}

int TestaAcesso(QString &pasta, const QString &modo, bool sondaCompleta)
{
    pasta = AjustaLocalCadastro(pasta);
    // No folder at all is not a valid name (it would otherwise become the root).
    if (pasta.isEmpty())
        return explicaFalha(ErroNomeArquivo, pasta);
    pasta = comBarra(pasta);
    int erro = ErroNenhum;
    if (modo == QLatin1String("Gravar"))
        erro = sondaGravacao(pasta, sondaCompleta);
    else if (modo == QLatin1String("Ler"))
        erro = sondaLeitura(pasta, sondaCompleta);
    return erro == ErroNenhum ? 0 : explicaFalha(erro, pasta);
}

QString UnidadeDoCombo(const QString &entrada, int ultimos, int primeiros)
{
    const QString pasta = entrada.right(qMax(0, ultimos)).left(qMax(0, primeiros)) + QLatin1Char('/');
    return AjustaLocalCadastro(pasta);
}

bool ArquivoTemDados(const QString &arquivo)
{
    QByteArray bytes;
    if (!existeArquivo(arquivo) || lerArquivo(arquivo, bytes) != ErroNenhum)
        return false;
    for (const char c : bytes)
        if (c != '\r' && c != '\n')
            return true;
    return false;
}

QString DescricaoErro(int numero)
{
    switch (numero) {
    case ErroMemoria: return QStringLiteral("Memória insuficiente");
    case ErroNomeArquivo: return QStringLiteral("Nome ou número de arquivo inválido");
    case ErroNaoEncontrado: return QStringLiteral("Arquivo não encontrado");
    case ErroEscrita: return QStringLiteral("Disco cheio");
    case ErroPermissao: return QStringLiteral("Permissão negada");
    case ErroDiscoNaoPronto: return QStringLiteral("Disco não está pronto");
    case ErroAcessoCaminho: return QStringLiteral("Erro de acesso ao caminho/arquivo");
    case ErroCaminho: return QStringLiteral("Caminho não encontrado");
    default: return QStringLiteral("Erro de aplicativo ou definido pelo objeto");
    }
}
