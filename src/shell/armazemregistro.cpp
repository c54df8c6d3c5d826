#include "armazemregistro.h"

#include "files/arquivos.h"
#include "cp1252.h"
#include "perfil.h"
#include "platform/servicos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace registro {

namespace {

// The machine-wide roots: a folder of its own, made by the administrator, so that
// ordinary users read it but cannot write it (the shared register folder beside it is
// open to everyone).
constexpr char PASTA_MAQUINA[] = "/var/lib/vortiplex-registro/";
constexpr char ARQUIVO_VALORES[] = "%valores";
constexpr char CABECALHO[] = "VXREG 1\t";

QString nomeRaiz(qint32 raiz)
{
    for (const NomeRaiz &r : kRaizes)
        if (r.raiz == raiz)
            return QLatin1String(r.curto);
    return QString();
}

QString arquivoValores(const QString &pasta) { return pasta + QLatin1String(ARQUIVO_VALORES); }

// Keys of the machine-wide roots stay readable by every user whatever the umask of the
// program that made them; the user's own keys keep the umask's mode.
bool daMaquina(const QString &pasta)
{
    const QString cu = pastaRaiz(HKCU);
    return cu.isEmpty() || !pasta.startsWith(cu);
}

// A key's folder, reached from the store's own folder one name at a time and never
// through a link: a key folder swapped for a link (another user may rename one in a
// store its administrator opened to everyone) is refused, and nothing is read, written
// or deleted through it. With criar, missing folders along the path are made. Each public
// operation walks the path once and hands the open folder to the steps that need it.
struct Caminho {
    PastaAberta mae;     // the folder that holds the key's folder (the store's for a root)
    PastaAberta pasta;   // the key's own folder
    QByteArray nome;     // its name in mae
    QString texto;       // its path, with a trailing separator
    int erro = 0;        // why the walk stopped (errno), when it did
    bool ok() const { return pasta.ok(); }
    ArquivoEm valores() const
    {
        return ArquivoEm{pasta.fd(), QByteArray(ARQUIVO_VALORES), arquivoValores(texto)};
    }
};

// A key folder takes the write bits of the folder it is made in, so that a store its
// administrator opened to others stays open below (not its sticky bit: another user must
// still be able to clear a stale lock file or replace a key file there); a machine-wide
// one is readable by everyone whatever the umask.
bool criaPastaEm(const PastaAberta &mae, const QByteArray &nome, const QString &texto)
{
    if (svc().falhaArquivo(OpArquivo::CriarPasta, texto) != ErroNenhum)
        return false;
    if (::mkdirat(mae.fd(), nome.constData(), 0777) != 0)
        return errno == EEXIST;
    struct stat st;
    mode_t bits = daMaquina(texto) ? mode_t(S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH) : mode_t(0);
    if (::fstat(mae.fd(), &st) == 0)
        bits |= st.st_mode & (S_IWGRP | S_IWOTH);
    if (bits & S_IWGRP)
        bits |= S_IRGRP | S_IXGRP;
    if (bits & S_IWOTH)
        bits |= S_IROTH | S_IXOTH;
    acrescentaModoEm(mae.fd(), nome, bits);
    return true;
}

// The store's own folder (the one that holds a folder per root), by its path.
QString pastaDoArmazem(qint32 raiz)
{
    const QString p = pastaRaiz(raiz);
    return p.isEmpty() ? p : QFileInfo(semBarra(p)).path();
}

// Called for each key folder the walk makes, before it goes deeper: the key as far as
// that folder, the folder just made (in a Caminho of its own) and the name as written.
// false stops the walk.
using AoCriar = std::function<bool(const Chave &, const Caminho &, const QString &)>;

bool anda(Caminho &r, const Chave &c, bool criar, const AoCriar &aoCriar)
{
    const QString base = pastaDoArmazem(c.raiz);
    if (base.isEmpty() || pastaChave(c).isEmpty()) {
        errno = EINVAL;
        return false;
    }
    PastaAberta atual = PastaAberta::dePasta(base);
    if (!atual.ok() && errno == ENOENT && criar) {
        // The store's own folder is made by its path, where the administrator put it.
        if (!(criarPasta(QFileInfo(base).path()) == ErroNenhum &&
              criaPastaEm(PastaAberta::dePasta(QFileInfo(base).path()), QFile::encodeName(QFileInfo(base).fileName()), base)))
            return false;
        atual = PastaAberta::dePasta(base);
    }
    if (!atual.ok())
        return false;
    QString texto = comBarra(base);
    QList<QPair<QByteArray, QString>> passos{{nomeRaiz(c.raiz).toLatin1(), QString()}};
    for (const QString &n : c.nomes)
        passos.append({QFile::encodeName(nomePasta(n)), n});
    for (qsizetype i = 0; i < passos.size(); ++i) {
        const auto &[nome, nomeChave] = passos[i];
        texto += QFile::decodeName(nome) + QLatin1Char('/');
        r.pasta = atual.sub(nome);
        r.mae = std::move(atual);
        r.nome = nome;
        r.texto = texto;
        if (!r.pasta.ok() && errno == ENOENT && criar) {
            if (!criaPastaEm(r.mae, nome, texto))
                return false;
            r.pasta = r.mae.sub(nome);
            if (r.pasta.ok() && aoCriar && !nomeChave.isEmpty() && !aoCriar(Chave{c.raiz, c.nomes.mid(0, i)}, r, nomeChave))
                return false;
        }
        if (!r.pasta.ok())
            return false;
        atual = std::move(r.pasta);
    }
    r.pasta = std::move(atual);
    return true;
}

// Walks to the key's folder (with criar, making what is missing; aoCriar is told of each
// key made).
Caminho caminhoDe(const Chave &c, bool criar = false, const AoCriar &aoCriar = {})
{
    Caminho r;
    if (!anda(r, c, criar, aoCriar)) {
        r.erro = errno;
        r.pasta = PastaAberta();
    }
    return r;
}

// Whether this process may reach a name of an open folder in these ways, by its own
// effective ids and groups (as the kernel judges it).
bool permiteEm(int pasta, const char *nome, int modo) { return ::faccessat(pasta, nome, modo, AT_SYMLINK_NOFOLLOW | AT_EACCESS) == 0; }

int gravaNovoOuNao(const ArquivoEm &a, const QString &pasta, const QByteArray &conteudo)
{
    struct stat st;
    const bool novo = ::fstatat(a.pasta, a.nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0;
    const int e = gravarArquivo(a, conteudo);
    if (e == ErroNenhum && novo && daMaquina(pasta))
        acrescentaModoEm(a.pasta, a.nome, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    return e;
}

// Bytes of a line field: "\" and control bytes escaped, every other byte as it is
// (the file is Windows-1252 text like the program's other files).
void escapa(QByteArray &saida, const QByteArray &b)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : b) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            saida += "\\\\";
        } else if (c < 0x20 || c == 0x7F) {
            saida += "\\x";
            saida += hex[c >> 4];
            saida += hex[c & 15];
        } else {
            saida += ch;
        }
    }
}

bool desescapa(QByteArrayView v, QByteArray &saida)
{
    saida.clear();
    saida.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
        if (c != '\\') {
            saida += c;
            continue;
        }
        if (i + 1 < v.size() && v[i + 1] == '\\') {
            saida += '\\';
            ++i;
            continue;
        }
        if (i + 3 >= v.size() || v[i + 1] != 'x')
            return false;
        const int a = digitoHex(char16_t(v[i + 2])), b = digitoHex(char16_t(v[i + 3]));
        if (a < 0 || b < 0)
            return false;
        saida += char(a * 16 + b);
        i += 3;
    }
    return true;
}

QString texto(const QByteArray &b) { return cp1252::decode(b); }

// One value line (type, name, data); false when it cannot be read.
bool leLinha(QByteArrayView linha, Valor &v, QByteArray &campo)
{
    const qsizetype t1 = linha.indexOf('\t');
    const qsizetype t2 = t1 < 0 ? -1 : linha.indexOf('\t', t1 + 1);
    if (t2 < 0)
        return false;
    bool ok = false;
    const QByteArrayView tipo = linha.first(t1);
    const quint32 t = tipo.isEmpty() || tipo.size() > 10 ? 0 : QByteArray(tipo.data(), tipo.size()).toUInt(&ok);
    if (!ok || !std::all_of(tipo.begin(), tipo.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    v.tipo = t;
    if (!desescapa(linha.sliced(t1 + 1, t2 - t1 - 1), campo))
        return false;
    v.nome = texto(campo);
    return desescapa(linha.sliced(t2 + 1), v.dados);
}

struct Arquivo {
    bool legivel = false;  // the file could be read (a missing one counts as read and empty)
    bool inteiro = false;  // every line of it was taken, so that rewriting it loses nothing
    QString nome;
    QList<Valor> valores;
};

Arquivo leArquivo(const ArquivoEm &arq)
{
    Arquivo a;
    QByteArray bytes;
    // Only a missing file holds no values yet: any other failure (a network file system's
    // stale handle or timeout included) is a file that could not be read.
    const int e = lerArquivo(arq, bytes, false);
    if (e == ErroNaoEncontrado) {
        a.legivel = a.inteiro = true;
        return a;
    }
    if (e != ErroNenhum)
        return a;
    a.legivel = true;
    interpreta(bytes, a.nome, a.valores, &a.inteiro);
    a.inteiro = a.inteiro || bytes.isEmpty();  // an empty file holds nothing to lose
    return a;
}

qsizetype indice(const QList<Valor> &lista, const QString &nome)
{
    for (qsizetype i = 0; i < lista.size(); ++i)
        if (lista[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The name a key folder stands for, from its own file or else from the folder name.
QString nomeDaPasta(const PastaAberta &pasta, const QString &caminho, const QString &nomeArquivo)
{
    QByteArray bytes;
    const ArquivoEm arq{pasta.fd(), QByteArray(ARQUIVO_VALORES), arquivoValores(caminho)};
    if (pasta.ok() && lerArquivo(arq, bytes, false) == ErroNenhum) {
        const qsizetype fim = bytes.indexOf('\n');
        QString nome;
        QList<Valor> nada;
        if (fim >= 0 && interpreta(bytes.left(fim + 1), nome, nada) && nomePasta(nome) == nomeArquivo)
            return nome;
    }
    return texto(QByteArray::fromPercentEncoding(nomeArquivo.toLatin1()));
}

// One pending change of a value: set it, or delete it.
struct Mudanca {
    Valor valor;
    bool exclui = false;
};

// The changes a batch holds for one key.
struct ChavePendente {
    Chave chave;
    QString nome;
    QList<Mudanca> mudancas;
};

struct Pendente {
    int lotes = 0;
    // Changes by key folder, and the folders in the order first changed.
    QHash<QString, ChavePendente> chaves;
    QStringList ordem;
    // Keys made during the batch whose files are written at its end, unless their values
    // wrote them first: the key and its name as written.
    QList<QPair<Chave, QString>> novas;
    // Access already decided during the batch, by key folder and kind.
    QHash<QString, bool> acessos;
    bool falhou = false;
};

Pendente &pendente()
{
    static Pendente p;
    return p;
}

bool aplicaMudancas(QList<Valor> &valores, const QList<Mudanca> &mudancas)
{
    bool mudou = false;
    QHash<QString, qsizetype> pos;
    pos.reserve(valores.size() + mudancas.size());
    for (qsizetype i = 0; i < valores.size(); ++i)
        pos.insert(valores[i].nome.toLower(), i);
    QList<bool> excluido(valores.size(), false);
    for (const Mudanca &m : mudancas) {
        const QString k = m.valor.nome.toLower();
        const auto it = pos.constFind(k);
        if (m.exclui) {
            if (it != pos.cend()) {
                excluido[*it] = true;
                pos.erase(it);
                mudou = true;
            }
            continue;
        }
        if (it != pos.cend()) {
            Valor &v = valores[*it];
            if (v.tipo != m.valor.tipo || v.dados != m.valor.dados) {
                v.tipo = m.valor.tipo;
                v.dados = m.valor.dados;
                mudou = true;
            }
        } else {
            pos.insert(k, valores.size());
            valores.append(m.valor);
            excluido.append(false);
            mudou = true;
        }
    }
    if (mudou) {
        QList<Valor> restantes;
        restantes.reserve(valores.size());
        for (qsizetype i = 0; i < valores.size(); ++i)
            if (!excluido[i])
                restantes.append(std::move(valores[i]));
        valores = std::move(restantes);
    }
    return mudou;
}

// Reads, changes and replaces one key file under its lock.
bool gravaMudancas(const Caminho &cam, const QString &nomeChave, const QList<Mudanca> &mudancas)
{
    if (!cam.ok())
        return false;
    const ArquivoEm arq = cam.valores();
    const TravaArquivo trava(arq);
    if (!trava.ok())
        return false;
    Arquivo a = leArquivo(arq);
    // A file with lines that could not be read stays as it is, for whoever repairs it.
    if (!a.legivel || !a.inteiro)
        return false;
    struct stat st;
    if (!aplicaMudancas(a.valores, mudancas) && ::fstatat(arq.pasta, arq.nome.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    return gravaNovoOuNao(arq, cam.texto, serializa(a.nome.isEmpty() ? nomeChave : a.nome, a.valores)) == ErroNenhum;
}

// The file of a new key, holding its name as written; a key made at the same moment by
// another program keeps the file that program wrote. When it cannot be written, the key
// folder just made goes again (unless something was put in it meanwhile): no key is made.
bool gravaCabecalho(const Caminho &cam, const QString &nome)
{
    if (!cam.ok())
        return false;
    const ArquivoEm arq = cam.valores();
    struct stat st;
    auto existe = [&] { return ::fstatat(arq.pasta, arq.nome.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0; };
    if (existe())
        return true;
    {
        const TravaArquivo trava(arq);
        if (trava.ok() && (existe() || gravaNovoOuNao(arq, cam.texto, serializa(nome, {})) == ErroNenhum))
            return true;
    }
    if (cam.mae.ok())
        ::unlinkat(cam.mae.fd(), cam.nome.constData(), AT_REMOVEDIR);
    return false;
}

// Runs f(0) to f(n - 1) on a few threads: each key file is replaced with a wait for the
// disk, and the file system serves waits that come together at once.
template<typename F>
bool emParalelo(qsizetype n, F f)
{
    std::atomic<qsizetype> proximo{0};
    std::atomic<bool> ok{true};
    auto trabalho = [&] {
        for (qsizetype i = proximo++; i < n; i = proximo++)
            if (!f(i))
                ok = false;
    };
    std::vector<std::thread> linhas;
    const qsizetype extras = std::min<qsizetype>(n, 8) - 1;
    for (qsizetype t = 0; t < extras; ++t)
        linhas.emplace_back(trabalho);
    trabalho();
    for (std::thread &t : linhas)
        t.join();
    return ok;
}

// Writes everything the batch holds: the changed keys, then the files of new keys.
void descarrega()
{
    Pendente &p = pendente();
    if (!p.ordem.isEmpty()) {
        const QStringList ordem = std::exchange(p.ordem, {});
        const QHash<QString, ChavePendente> chaves = std::exchange(p.chaves, {});
        if (!emParalelo(ordem.size(), [&](qsizetype i) {
                const ChavePendente &c = chaves[ordem[i]];
                return gravaMudancas(caminhoDe(c.chave), c.nome, c.mudancas);
            }))
            p.falhou = true;
    }
    if (!p.novas.isEmpty()) {
        const auto novas = std::exchange(p.novas, {});
        if (!emParalelo(novas.size(), [&](qsizetype i) { return gravaCabecalho(caminhoDe(novas[i].first), novas[i].second); }))
            p.falhou = true;
    }
    p.acessos.clear();
}

// Whether this user may read the key, write it, or both. cam: the key's path, walked here
// when not given; a batch asks each key and kind once, before it writes anything.
bool permite(const Chave &c, const QString &pasta, Acesso acesso, const Caminho *cam = nullptr)
{
    Pendente &p = pendente();
    const QString chave = pasta + QChar(u'0' + int(acesso));
    if (p.lotes > 0) {
        const auto it = p.acessos.constFind(chave);
        if (it != p.acessos.cend())
            return *it;
    }
    Caminho proprio;
    if (!cam) {
        proprio = caminhoDe(c);
        cam = &proprio;
    }
    const bool ler = acesso != Acesso::Gravar, gravar = acesso != Acesso::Ler;
    const QString arq = arquivoValores(pasta);
    bool r = false;
    if (!cam->ok()) {
        r = cam->erro == ENOENT && c.nomes.isEmpty() && !gravar;  // a root not made yet is empty
    } else if (!permiteEm(cam->pasta.fd(), ".", ler ? R_OK | X_OK : X_OK)) {
        r = false;
    } else if ((ler && svc().falhaArquivo(OpArquivo::Ler, arq) != ErroNenhum) ||
               (gravar && svc().falhaArquivo(OpArquivo::Gravar, arq) != ErroNenhum)) {
        r = false;
    } else if (permiteEm(cam->pasta.fd(), ARQUIVO_VALORES, (ler ? R_OK : 0) | (gravar ? W_OK : 0))) {
        r = true;
    } else {
        r = errno == ENOENT && (!gravar || permiteEm(cam->pasta.fd(), ".", W_OK));  // no values yet
    }
    if (p.lotes > 0)
        p.acessos.insert(chave, r);
    return r;
}

// Walks to the key into cam and tells whether it may be opened this way.
bool abreCaminho(const Chave &c, Acesso acesso, Caminho &cam)
{
    const QString pasta = pastaChave(c);
    if (pasta.isEmpty())
        return false;
    cam = caminhoDe(c);
    return permite(c, pasta, acesso, &cam);
}

// One change of a value: written at once, or collected while a batch is open.
bool muda(const Chave &c, Mudanca m)
{
    const QString pasta = pastaChave(c);
    if (pasta.isEmpty())
        return false;
    const QString nomeChave = c.nomes.isEmpty() ? nomeRaiz(c.raiz) : c.nomes.last();
    Pendente &p = pendente();
    if (p.lotes == 0) {
        Caminho cam;
        return abreCaminho(c, Acesso::Gravar, cam) && gravaMudancas(cam, nomeChave, {m});
    }
    if (!permite(c, pasta, Acesso::Gravar))
        return false;
    auto it = p.chaves.find(pasta);
    if (it == p.chaves.end()) {
        it = p.chaves.insert(pasta, ChavePendente{c, nomeChave, {}});
        p.ordem.append(pasta);
    }
    it->mudancas.append(std::move(m));
    return true;
}

} // namespace

int digitoHex(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray serializa(const QString &nomeChave, const QList<Valor> &valores)
{
    QByteArray b;
    b.reserve(64 + valores.size() * 48);
    b += CABECALHO;
    escapa(b, cp1252::encode(nomeChave));
    b += '\n';
    for (const Valor &v : valores) {
        b += QByteArray::number(v.tipo);
        b += '\t';
        escapa(b, cp1252::encode(v.nome));
        b += '\t';
        escapa(b, v.dados);
        b += '\n';
    }
    return b;
}

bool interpreta(const QByteArray &bytes, QString &nomeChave, QList<Valor> &valores, bool *inteiro)
{
    valores.clear();
    nomeChave.clear();
    if (inteiro)
        *inteiro = false;
    qsizetype fimCab = bytes.indexOf('\n');
    if (fimCab < 0 || !bytes.startsWith(CABECALHO))
        return false;
    const qsizetype n0 = qsizetype(sizeof(CABECALHO) - 1);
    QByteArray campo;
    QByteArrayView cab(bytes.constData() + n0, fimCab - n0);
    if (cab.endsWith('\r'))
        cab.chop(1);
    if (!desescapa(cab, campo))
        return false;
    nomeChave = texto(campo);
    QSet<QString> vistos;
    bool todas = true;
    // Only whole lines count: a line cut by a crash or by hand has no line end.
    qsizetype i = fimCab + 1;
    while (i < bytes.size()) {
        const qsizetype fim = bytes.indexOf('\n', i);
        if (fim < 0) {
            todas = false;
            break;
        }
        QByteArrayView linha(bytes.constData() + i, fim - i);
        i = fim + 1;
        if (linha.endsWith('\r'))
            linha.chop(1);
        // Of a name written twice by hand the first one counts.
        Valor v;
        const bool lida = leLinha(linha, v, campo);
        const QString chave = v.nome.toLower();
        if (!lida || vistos.contains(chave)) {
            todas = false;
            continue;
        }
        vistos.insert(chave);
        valores.append(std::move(v));
    }
    if (inteiro)
        *inteiro = todas;
    return true;
}

QString nomePasta(const QString &nome)
{
    const QByteArray b = cp1252::encode(nome.toLower());
    QString r;
    r.reserve(b.size());
    for (qsizetype i = 0; i < b.size(); ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c >= 0x20 && c < 0x7F && c != '/' && c != '%' && !(i == 0 && c == '.'))
            r += QLatin1Char(char(c));
        else
            r += QStringLiteral("%%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return r;
}

QString pastaRaiz(qint32 raiz)
{
    const QString nome = nomeRaiz(raiz);
    if (nome.isEmpty())
        return QString();
    const QString local = svc().variavelAmbiente(QString::fromLatin1(VARIAVEL_LOCAL));
    if (!local.isEmpty())
        return comBarra(local) + nome + QLatin1Char('/');
    if (raiz != HKCU)
        return QString::fromLatin1(PASTA_MAQUINA) + nome + QLatin1Char('/');
    QString config = svc().variavelAmbiente(QStringLiteral("XDG_CONFIG_HOME"));
    if (!QDir::isAbsolutePath(config)) {
        const QString casa = svc().variavelAmbiente(QStringLiteral("HOME"));
        if (!QDir::isAbsolutePath(casa))
            return QString();
        config = comBarra(casa) + QStringLiteral(".config");
    }
    return comBarra(config) + QStringLiteral("vortiplex/registro/HKCU/");
}

QString pastaChave(const Chave &c)
{
    QString p = pastaRaiz(c.raiz);
    if (p.isEmpty())
        return p;
    for (const QString &n : c.nomes) {
        if (n.isEmpty() || n.size() > 255)
            return QString();
        const QString f = nomePasta(n);
        if (f.size() > 255)
            return QString();
        p += f;
        p += QLatin1Char('/');
    }
    return p;
}

bool abre(const Chave &c, Acesso acesso)
{
    const QString pasta = pastaChave(c);
    return !pasta.isEmpty() && permite(c, pasta, acesso);
}

bool cria(const Chave &c)
{
    Pendente &pend = pendente();
    pend.acessos.clear();
    // The file of each key made on the way holds its name as written.
    return caminhoDe(c, true, [&pend](const Chave &k, const Caminho &cam, const QString &nome) {
               if (pend.lotes == 0)
                   return gravaCabecalho(cam, nome);
               pend.novas.append({k, nome});
               return true;
           }).ok();
}

bool exclui(const Chave &c)
{
    descarrega();
    const QString pasta = pastaChave(c);
    if (c.nomes.isEmpty() || pasta.isEmpty() || svc().falhaArquivo(OpArquivo::Excluir, pasta) != ErroNenhum)
        return false;
    const Caminho cam = caminhoDe(c);
    if (!cam.ok() || !cam.mae.ok())
        return false;
    // Only a key without subkeys goes; what its folder holds is removed by name, never
    // followed.
    if (!esvaziaPasta(cam.pasta.fd()))
        return false;
    return ::unlinkat(cam.mae.fd(), cam.nome.constData(), AT_REMOVEDIR) == 0;
}

bool subchaves(const Chave &c, QStringList &nomes)
{
    descarrega();
    nomes.clear();
    Caminho cam;
    if (!abreCaminho(c, Acesso::Ler, cam))
        return false;
    if (!cam.ok())
        return c.nomes.isEmpty();   // a root not made yet has no subkeys
    QList<QByteArray> entradas;
    if (!nomesDaPasta(cam.pasta.fd(), entradas))
        return false;
    QList<QPair<QString, QString>> lista;
    for (const QByteArray &e : entradas) {
        struct stat st;
        if (::fstatat(cam.pasta.fd(), e.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            continue;
        const QString f = QFile::decodeName(e);
        const QString nome = nomeDaPasta(cam.pasta.sub(e), cam.texto + f + QLatin1Char('/'), f);
        if (nomePasta(nome) == f)  // a folder that no key name gives is no key
            lista.append({nome.toLower(), nome});
    }
    std::sort(lista.begin(), lista.end());
    for (const auto &p : lista)
        nomes.append(p.second);
    return true;
}

bool valores(const Chave &c, QList<Valor> &lista, Acesso acesso)
{
    descarrega();
    lista.clear();
    Caminho cam;
    if (!abreCaminho(c, acesso, cam))
        return false;
    if (!cam.ok())
        return c.nomes.isEmpty();   // a root not made yet has no values
    Arquivo a = leArquivo(cam.valores());
    if (!a.legivel)
        return false;
    lista = std::move(a.valores);
    return true;
}

bool le(const Chave &c, const QString &nome, Valor &v, Acesso acesso)
{
    QList<Valor> lista;
    if (!valores(c, lista, acesso))
        return false;
    const qsizetype i = indice(lista, nome);
    if (i < 0)
        return false;
    v = lista[i];
    return true;
}

bool grava(const Chave &c, const Valor &v) { return muda(c, Mudanca{v, false}); }

bool excluiValor(const Chave &c, const QString &nome)
{
    Mudanca m;
    m.valor.nome = nome;
    m.exclui = true;
    return muda(c, std::move(m));
}

Lote::Lote()
{
    Pendente &p = pendente();
    if (p.lotes++ == 0)
        p.falhou = false;
}

Lote::~Lote() { termina(); }

bool Lote::termina()
{
    if (!m_aberto)
        return true;
    m_aberto = false;
    Pendente &p = pendente();
    descarrega();
    const bool ok = !p.falhou;
    if (--p.lotes == 0)
        p.falhou = false;
    return ok;
}

}
