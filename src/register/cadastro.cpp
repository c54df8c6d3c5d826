#include "cadastro.h"

#include "shell/files/arquivos.h"
#include "shell/config.h"
#include "shell/cp1252.h"
#include "shell/ganchos.h"
#include "shell/perfil.h"
#include "shell/platform/servicos.h"
#include "shell/texto.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kSecao = QStringLiteral("lista");
const QString kCabecalho = QStringLiteral("[lista]");
const QString kExcluir = QStringLiteral("Excluir");
const QString kCrLf = QStringLiteral("\r\n");
// The last lesson of the course.
constexpr int ULTIMA_LICAO = 280;

using perfil::Linha;
using perfil::paraCadaLinha;

// The section line as the profile functions see it: "[Lista]", " [lista] " and one after a
// byte-order mark count.
bool ehCabecalho(const Linha &l) { return perfil::ehSecao(l, kSecao); }

// A line of the keyed format: figures, then "=".
bool ehLinhaComChave(QStringView linha)
{
    const qsizetype eq = linha.indexOf(QLatin1Char('='));
    if (eq < 1)
        return false;
    for (qsizetype i = 0; i < eq; ++i)
        if (linha.at(i) < QLatin1Char('0') || linha.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

// True for a register the conversion must leave alone: it has the section line, or a
// student line that already has its key.
bool jaTemChaves(const QString &texto)
{
    bool achou = false;
    paraCadaLinha(texto, [&](const Linha &l) {
        achou = ehCabecalho(l) || ehLinhaComChave(perfil::semMarca(l));
        return !achou;
    });
    return achou;
}

// Creates the file empty unless it exists by now (another computer may just have made it).
int criaVazioSeFalta(const QString &arquivo)
{
    if (const int e = svc().falhaArquivo(OpArquivo::Criar, arquivo))
        return e;
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? int(ErroNenhum) : ErroDoSistema(errno, arquivo);
    abreAosOutros(fd, arquivo);
    ::close(fd);
    return ErroNenhum;
}

// The old unkeyed text in the keyed format, or a null text when it has keys already.
// Keys are fresh for each line and never repeat within the file.
QString textoConvertido(const QString &texto)
{
    if (jaTemChaves(texto))
        return QString();
    QString r = kCabecalho + kCrLf;
    GeradorCodigos codigos;
    paraCadaLinha(texto, [&](const Linha &l) {
        // A byte-order mark goes: the new section line comes first.
        const QStringView linha = perfil::semMarca(l);
        if (linha.isEmpty())
            return true;
        r += codigos.proximo();
        r += QLatin1Char('=');
        r += linha;
        r += kCrLf;
        return true;
    });
    return r;
}

// Converts the register whose text was just read; returns the text now in the file.
QString converte(const QString &arquivo, const QString &lido)
{
    if (jaTemChaves(lido))
        return lido;
    const TravaArquivo trava(arquivo);
    if (!trava.ok())
        return lido;
    // Read again under the lock: another program may have converted or written it.
    QByteArray bytes;
    if (lerArquivo(arquivo, bytes) != ErroNenhum)
        return lido;
    const QString atual = cp1252::decode(bytes);
    const QString novo = textoConvertido(atual);
    if (novo.isNull())
        return atual;
    return gravarArquivo(arquivo, cp1252::encode(novo)) == ErroNenhum ? novo : atual;
}

bool ehBranco(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

bool gravaValor(int i, const QString &valor)
{
    if (!G().alunoValido(i))
        return false;
    const QString arquivo = CaminhoCadastro();
    // The profile writer refuses a key or value that would break the register's lines.
    return !arquivo.isEmpty() && GravaPerfil(kSecao, G().Alunos.at(i).Codigo, valor, arquivo) == ErroNenhum;
}

// The value of a student's line: Nome(*)LicaoAtual(*)VelocidadeMinima(*)PrecisaoMinima(*)Senha.
QString valorAluno(const DadosAluno &a)
{
    return a.Nome + SEP_CAMPOS + QString::number(a.LicaoAtual) + SEP_CAMPOS + QString::number(a.VelocidadeMinima) +
           SEP_CAMPOS + QString::number(a.PrecisaoMinima) + SEP_CAMPOS + a.Senha;
}

QString mensagemErro(const QString &passo, int erro)
{
    return QStringLiteral("Erro número ") + passo + QString::number(erro);
}

} // namespace

QString CaminhoCadastro()
{
    if (G().PastaCadastro.isEmpty())
        return QString();
    return comBarra(G().PastaCadastro) + NomeArquivoCadastro();
}

void ParaCadaLinhaDeAluno(const QString &texto, const std::function<bool(QStringView)> &f)
{
    paraCadaLinha(texto, [&](const Linha &l) {
        const QStringView linha = perfil::semMarca(l);
        if (linha.isEmpty() || ehCabecalho(l) || linha.contains(QLatin1String("=Excluir")))
            return true;
        return f(linha);
    });
}

int LeNumeroCampo(QStringView campo, qint16 &valor)
{
    qsizetype i = 0, fim = campo.size();
    while (i < fim && ehBranco(campo.at(i)))
        ++i;
    while (fim > i && ehBranco(campo.at(fim - 1)))
        --fim;
    bool negativo = false;
    if (i < fim && (campo.at(i) == QLatin1Char('+') || campo.at(i) == QLatin1Char('-')))
        negativo = campo.at(i++) == QLatin1Char('-');
    if (i >= fim)
        return 13;
    qint64 v = 0;
    bool fora = false;
    for (; i < fim; ++i) {
        const char16_t u = campo.at(i).unicode();
        if (u < '0' || u > '9')
            return 13;
        if (!fora) {
            v = v * 10 + (u - '0');
            fora = v > 32768;
        }
    }
    if (negativo)
        v = -v;
    if (fora || v > 32767 || v < -32768)
        return 6;
    valor = qint16(v);
    return 0;
}

namespace {

// The first fields of a text as PegaCampo counts them (a leading separator is not a
// field; the rest after the last separator is one unless the text ends with a
// separator), as views into the text: the load reads 32,767 lines, and PegaCampo
// would copy each line once per field.
template<int N>
struct Campos {
    QStringView f[N];
    Campos(QStringView t, QStringView sep)
    {
        qsizetype pos = t.startsWith(sep) ? sep.size() : 0;
        for (int k = 0; k < N; ++k) {
            const qsizetype p = t.indexOf(sep, pos);
            if (p < 0) {
                if (!t.endsWith(sep) && pos <= t.size())
                    f[k] = t.mid(pos);
                return;
            }
            f[k] = t.mid(pos, p - pos);
            pos = p + sep.size();
        }
    }
    QStringView operator[](int n) const { return f[n - 1]; }   // counted from 1
};

const QStringView kSepV = u"(*)";
const QStringView kIgual = u"=";

// Fields 2 to 4 of a value: lesson, speed (before precision in the file), precision.
int leNumeros(const Campos<5> &c, DadosAluno &a, bool paraNoErro)
{
    qint16 *const destinos[] = {&a.LicaoAtual, &a.VelocidadeMinima, &a.PrecisaoMinima};
    int primeiro = 0;
    for (int k = 0; k < 3; ++k) {
        const int e = LeNumeroCampo(c[k + 2], *destinos[k]);
        if (e && !primeiro)
            primeiro = e;
        if (e && paraNoErro)
            return e;
    }
    return primeiro;
}

} // namespace

int LeLinhaCadastro(QStringView linha, DadosAluno &aluno, bool paraNoErro)
{
    const Campos<5> c(linha, kSepV);
    aluno.Codigo = Campos<1>(linha, kIgual)[1].toString();
    aluno.Nome = Campos<2>(c[1], kIgual)[2].toString();
    const int e = leNumeros(c, aluno, paraNoErro);
    if (e && paraNoErro)
        return e;
    aluno.Senha = c[5].toString();
    return e;
}

int AtualizaAlunoDoValor(DadosAluno &aluno, const QString &valor)
{
    const Campos<5> c(valor, kSepV);
    aluno.Nome = c[1].toString();
    if (const int e = leNumeros(c, aluno, true))
        return e;
    aluno.Senha = c[5].toString();
    return 0;
}

ResultadoCarga CarregaCadastro(QString &caminho)
{
    ResultadoCarga r;
    int t;
    do
        t = TestaAcesso(caminho, QStringLiteral("Ler"), false);
    while (t != 0 && t != -1);
    if (t == -1) {
        r.desistiu = true;
        return r;
    }

    QVector<DadosAluno> lidos(1);
    auto termina = [&](const QString &passo, int erro) {
        r.passo = passo;
        r.erro = erro;
        if (erro)
            r.mensagem = mensagemErro(passo, erro);
        r.alunosLidos = int(lidos.size()) - 1;
        G().Alunos = std::move(lidos);
        G().AlunoAtual = 0;
        return r;
    };

    const QString arquivo = comBarra(caminho) + NomeArquivoCadastro();
    // Presence: a failure of the test itself shows the number alone.
    if (const int e = svc().falhaArquivo(OpArquivo::Listar, arquivo))
        return termina(QString(), e);
    const bool existia = QFileInfo::exists(arquivo);
    if (!existia)
        if (const int e = criaVazioSeFalta(arquivo))
            return termina(QStringLiteral("H"), e);
    QString texto;
    {
        QByteArray bytes;
        if (const int e = lerArquivo(arquivo, bytes))
            return termina(existia ? QStringLiteral("J") : QStringLiteral("H"), e);
        texto = cp1252::decode(bytes);
    }
    if (existia)
        texto = converte(arquivo, texto);

    int erro = 0;
    ParaCadaLinhaDeAluno(texto, [&](QStringView linha) {
        // The count is a 16-bit number: a 32768th student overflows it.
        if (lidos.size() > 32767) {
            erro = 6;
            return false;
        }
        DadosAluno a;
        erro = LeLinhaCadastro(linha, a);
        if (erro)
            return false;
        lidos.append(std::move(a));
        return true;
    });
    return termina(erro ? QStringLiteral("K") : QString(), erro);
}

void UpdateDataBase(const QString &arquivo)
{
    QByteArray bytes;
    if (lerArquivo(arquivo, bytes) == ErroNenhum)
        converte(arquivo, cp1252::decode(bytes));
}

QString ComAvisoDaTrava(const QString &mensagem)
{
    const QString arquivo = CaminhoCadastro();
    const QString aviso = arquivo.isEmpty() ? QString() : avisoDaGravacaoRecusada(arquivo);
    return aviso.isEmpty() ? mensagem : mensagem + QStringLiteral("\r\r") + aviso;
}

bool GravaAluno(int i)
{
    return G().alunoValido(i) && gravaValor(i, valorAluno(G().Alunos.at(i)));
}

bool ExcluiAluno(int i) { return gravaValor(i, kExcluir); }

namespace {

// The register's text with the value of every line of section "lista" whose key is in
// chaves (lower case; found keys are taken out) replaced by "Excluir"; one pass, as a
// whole class may be ticked in a register of thousands. The first line of a key counts,
// as for the profile functions.
QString marcaExcluidos(const QString &texto, QSet<QString> &chaves)
{
    QString r;
    r.reserve(texto.size() + 16);
    bool naSecao = false, secaoVista = false;
    qsizetype copiado = 0;
    paraCadaLinha(texto, [&](const Linha &l) {
        QStringView nome;
        if (perfil::nomeSecao(l, nome)) {
            naSecao = !secaoVista && nome.compare(kSecao, Qt::CaseInsensitive) == 0;
            secaoVista = secaoVista || naSecao;
            return true;
        }
        const qsizetype eq = l.texto.indexOf(QLatin1Char('='));
        if (!naSecao || eq < 0 || !chaves.remove(AparaBrancos(l.texto.left(eq)).toString().toLower()))
            return true;
        r += QStringView(texto).mid(copiado, l.ini + eq + 1 - copiado);
        r += kExcluir;
        copiado = l.ini + l.texto.size();
        return !chaves.isEmpty();
    });
    r += QStringView(texto).mid(copiado);
    return r;
}

// A read-modify-write of the register under its lock, as the profile writer does it.
int reescreveCadastro(const std::function<QString(const QString &)> &muda)
{
    const QString arquivo = CaminhoCadastro();
    if (arquivo.isEmpty())
        return ErroNomeArquivo;
    return mudaArquivo(arquivo, [&](const QByteArray &bytes) -> std::optional<QByteArray> { return cp1252::encode(muda(cp1252::decode(bytes))); });
}

} // namespace

int ExcluiAlunos(const QStringList &codigos)
{
    QSet<QString> chaves;
    for (const QString &c : codigos) {
        if (!perfil::gravavel(kSecao, c, kExcluir))
            return ErroValorInvalido;
        chaves.insert(c.toLower());
    }
    if (chaves.isEmpty())
        return ErroNenhum;
    return reescreveCadastro([&](const QString &texto) {
        QString novo = marcaExcluidos(texto, chaves);
        // A key gone from the file (emptied at another computer) gets its mark at the
        // end of the section, as a single write would put it.
        for (const QString &c : codigos)
            if (chaves.remove(c.toLower()))
                novo = perfil::grava(novo, kSecao, c, kExcluir);
        return novo;
    });
}

int EsvaziaCadastro()
{
    return reescreveCadastro([](const QString &) { return kCabecalho + kCrLf; });
}

namespace {

// Every key of the register's lines as the profile functions match keys (blanks around it
// dropped, letter case ignored), in any section, since the load reads every line.
QSet<QString> chavesDoCadastro(const QString &texto)
{
    QSet<QString> r;
    paraCadaLinha(texto, [&](const Linha &l) {
        const QStringView linha = perfil::semMarca(l);
        const qsizetype eq = linha.indexOf(QLatin1Char('='));
        QStringView secao;
        if (eq >= 0 && !perfil::nomeSecao(l, secao))
            r.insert(AparaBrancos(linha.left(eq)).toString().toLower());
        return true;
    });
    return r;
}

} // namespace

bool GravaNovoAluno(int i)
{
    if (!G().alunoValido(i))
        return false;
    DadosAluno &a = G().Alunos[i];
    const QString valor = valorAluno(a);
    if (!perfil::gravavel(kSecao, a.Codigo, valor))
        return false;
    return reescreveCadastro([&](const QString &texto) {
        // Keys made in the same second differ only in a number from 1 to 9999: a key that
        // another computer drew too, or that a deleted student holds, would replace that line.
        const QSet<QString> chaves = chavesDoCadastro(texto);
        while (chaves.contains(a.Codigo.toLower()))
            a.Codigo = GeraCodigo();
        return perfil::grava(texto, kSecao, a.Codigo, valor);
    }) == ErroNenhum;
}

QString LeLinhaAluno(const QString &codigo)
{
    const QString arquivo = CaminhoCadastro();
    if (arquivo.isEmpty() || codigo.isEmpty())
        return QString();
    return LeIni(kSecao, codigo, arquivo, QString());
}

QString UpdateAula(const QString &linha)
{
    const double x = ValNumero(PegaCampo(linha, SEP_CAMPOS, 2));
    struct Faixa { double ate; int nova; };
    static const Faixa faixas[] = {{3, 1},   {6, 9},    {17, 17},  {20, 39},   {23, 47},  {33, 55},
                                   {36, 77}, {39, 85},  {46, 93},  {57, 104},  {65, 119}, {81, 128},
                                   {105, 162}, {139, 205}, {183, 252}};
    int nova = ArredondaPar(x + 1);
    // A number the register cannot hold would stop every later load: such a student is
    // past the whole course.
    if (nova > std::numeric_limits<qint16>::max())
        nova = ULTIMA_LICAO;
    for (const Faixa &f : faixas)
        if (x <= f.ate) {
            nova = f.nova;
            break;
        }
    return PegaCampo(linha, SEP_CAMPOS, 1) + SEP_CAMPOS + QString::number(nova) + SEP_CAMPOS + PegaCampo(linha, SEP_CAMPOS, 3) + SEP_CAMPOS +
           PegaCampo(linha, SEP_CAMPOS, 4);
}

void UpdateCadastro(const QString &arquivo)
{
    const TravaArquivo trava(arquivo);
    QByteArray bytes;
    if (!trava.ok() || lerArquivo(arquivo, bytes) != ErroNenhum)
        return;
    QStringList linhas;
    paraCadaLinha(cp1252::decode(bytes), [&](const Linha &l) {
        if (!l.texto.isEmpty())
            linhas.append(l.texto.toString());
        return linhas.size() <= 100;
    });
    if (linhas.size() > 100)
        return;
    QString novo;
    for (const QString &l : std::as_const(linhas))
        novo += UpdateAula(l) + kCrLf;
    gravarArquivo(arquivo, cp1252::encode(novo));
}

void ImportaBancoVersaoAnterior(const QStringList &pastas)
{
    // Copies "alunos" to "alunos.vpx" beside it and renumbers its lessons; the first
    // copy with students becomes the register folder. Returns the error number.
    auto importa = [](const QString &pasta) -> int {
        const QString antigo = pasta + QStringLiteral("alunos");
        const QString novo = pasta + NomeArquivoCadastro();
        if (!existeArquivo(antigo) || QFileInfo::exists(novo))
            return ErroNenhum;
        QByteArray bytes;
        if (const int e = lerArquivo(antigo, bytes))
            return e;
        if (const int e = gravarArquivo(novo, bytes))
            return e;
        UpdateCadastro(novo);
        if (G().PastaCadastro.isEmpty() && ArquivoTemDados(novo))
            G().PastaCadastro = pasta;
        return ErroNenhum;
    };
    for (const QString &p : pastas) {
        const QString raiz = comBarra(p);
        for (const QString &pasta : {raiz, comBarra(AjustaLocalCadastro(raiz))}) {
            if (const int e = importa(pasta)) {
                svc().MsgBox(QStringLiteral("Erro número P") + QString::number(e) + QStringLiteral("\r\r") +
                             DescricaoErro(e));
                G().PastaCadastro.clear();
                GravaBanco(QString());
                return;
            }
        }
    }
    if (!G().PastaCadastro.isEmpty())
        GravaBanco(G().PastaCadastro);
}

void instalaGanchosCadastro() { ganchosCadastro().gravaAluno = GravaAluno; }
