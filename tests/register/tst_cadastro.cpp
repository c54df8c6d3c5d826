#include "register/cadastro.h"
#include "shell/aleatorio.h"
#include "shell/config.h"
#include "shell/cp1252.h"
#include "shell/ganchos.h"
#include "shell/globais.h"
#include "shell/texto.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QSet>
#include <QtTest>

#include <csignal>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A register folder with alunos.vpx in it (or not), the program-wide state pointing there.
struct Cadastro {
    AmbienteTeste env;
    QString pasta;
    explicit Cadastro(const QByteArray *conteudo = nullptr)
    {
        pasta = env.caminho(QStringLiteral("reg/"));
        QDir().mkpath(pasta);
        G().PastaCadastro = pasta;
        G().ArquivoCadastro = QStringLiteral("alunos.vpx");
        if (conteudo)
            grava(*conteudo);
    }
    QString arquivo() const { return pasta + QStringLiteral("alunos.vpx"); }
    void grava(const QByteArray &b) const { env.grava(arquivo(), b); }
    QByteArray bytes() const { return env.le(arquivo()); }
    ResultadoCarga carrega() { return CarregaCadastro(G().PastaCadastro); }
};

// The register's lock file stays, open to its writers alone (here its owner).
bool travaSoDosEscritores(const QString &arquivo)
{
    struct stat st;
    return ::lstat(QFile::encodeName(arquivo + QStringLiteral(".lck")).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           (st.st_mode & 077) == 0;
}

QStringList nomes()
{
    QStringList r;
    for (int i = 1; i <= G().numAlunos(); ++i)
        r << G().Alunos[i].Nome;
    return r;
}

DadosAluno aluno(const QString &codigo, const QString &nome, qint16 licao, qint16 prec, qint16 vel,
                 const QString &senha = {})
{
    DadosAluno a;
    a.Codigo = codigo;
    a.Nome = nome;
    a.LicaoAtual = licao;
    a.PrecisaoMinima = prec;
    a.VelocidadeMinima = vel;
    a.Senha = senha;
    return a;
}

// Appends a student to G().Alunos and returns his index.
int novoAluno(const DadosAluno &a)
{
    if (G().Alunos.isEmpty())
        G().Alunos.resize(1);
    G().Alunos.append(a);
    return G().numAlunos();
}

// Child process: writes n students of its own into the register, twice each.
int escritor(const QString &pasta, const QString &id, int n)
{
    instalaServicosTeste();
    G().PastaCadastro = pasta;
    G().ArquivoCadastro = QStringLiteral("alunos.vpx");
    int falhas = 0;
    for (int k = 1; k <= n; ++k)
        novoAluno(aluno(id + QStringLiteral("000") + QString::number(k), id + QStringLiteral("-aluno-") +
                        QString::number(k), 0, 90, 100));
    for (int k = 1; k <= n; ++k)
        falhas += !GravaAluno(k);
    // Rewrite every other student in place, while the others keep adding theirs.
    for (int k = 1; k <= n; k += 2) {
        G().Alunos[k].LicaoAtual = 2;
        falhas += !GravaAluno(k);
    }
    return falhas;
}

// Child process: adds n new students with keys drawn as the profile window draws them,
// all within the test clock's one second; the exit code counts the failed writes.
int acrescentador(const QString &pasta, int id, int n)
{
    instalaServicosTeste();
    G().PastaCadastro = pasta;
    G().ArquivoCadastro = QStringLiteral("alunos.vpx");
    // Programs started at different moments: each its own sequence.
    ReiniciaAleatorio(0x5EED0000u + quint64(id));
    int falhas = 0;
    for (int k = 1; k <= n; ++k) {
        const int i = novoAluno(aluno(GeraCodigo(), QString::number(id) + QStringLiteral("-novo-") + QString::number(k),
                                      0, 95, 130));
        falhas += !GravaNovoAluno(i);
    }
    return std::min(falhas, 99);
}

// Child process: rewrites one student forever, telling the parent after each write.
int gravadorSemFim(const QString &pasta)
{
    instalaServicosTeste();
    G().PastaCadastro = pasta;
    novoAluno(aluno(QStringLiteral("77777777"), QStringLiteral("Ultimo"), 1, 90, 100));
    QFile saida;
    saida.open(stdout, QIODevice::WriteOnly);
    for (qint16 v = 1;; v = qint16(v % 280 + 1)) {
        G().Alunos[1].LicaoAtual = v;
        GravaAluno(1);
        saida.write("w\n");
        saida.flush();
    }
}

// Runs `processos` copies of this test program at once, each with the arguments modo,
// pasta, its number and n; each must end normally with exit code 0 (every write reported
// success).
void rodaFilhos(const QString &modo, const QString &pasta, int processos, int n)
{
    std::vector<std::unique_ptr<QProcess>> filhos;
    for (int p = 1; p <= processos; ++p) {
        auto &f = filhos.emplace_back(std::make_unique<QProcess>());
        f->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        f->start(QCoreApplication::applicationFilePath(), {modo, pasta, QString::number(p), QString::number(n)});
    }
    for (const auto &f : filhos) {
        QVERIFY(f->waitForFinished(300000));
        QCOMPARE(f->exitStatus(), QProcess::NormalExit);
        QCOMPARE(f->exitCode(), 0);
    }
}

} // namespace

class TstCadastro : public QObject {
    Q_OBJECT
private slots:
    void registroAusenteCriadoVazio();
    void conversaoDoFormatoAntigo();
    void comCabecalhoNuncaReescrito();
    void cabecalhoComoOPerfilLe_data();
    void cabecalhoComoOPerfilLe();
    void carga_data();
    void carga();
    void leitorDeCamposConcordaComPegaCampo();
    void camposNumericos_data();
    void camposNumericos();
    void falhasDaCarga_data();
    void falhasDaCarga();
    void desistenciaNaoMexeNosAlunos();
    void conversaoQueFalhaDeixaArquivo();
    void lixoBinario();
    void arquivoDe50MbE32768Alunos();
    void gravaAluno();
    void novoAlunoComChaveRepetida_data();
    void novoAlunoComChaveRepetida();
    void cadastroDePastaCompartilhada();
    void gravacoesRecusadas_data();
    void gravacoesRecusadas();
    void excluiAluno();
    void leituraDeUmaLinha();
    void updateAula_data();
    void updateAula();
    void updateCadastro();
    void importaVersaoAnterior();
    void importacaoComErro();
    void variosProcessosGravandoJuntos();
    void variosProcessosAcrescentandoAlunos();
    void processoMortoNoMeioDaGravacao();
    void gravacaoNoLugarCortada_data();
    void gravacaoNoLugarCortada();
    void fifoNoLugarDoCadastro_data();
    void fifoNoLugarDoCadastro();
    void travaDeQuemNaoGrava();
    void cadastroEnorme();
};

void TstCadastro::registroAusenteCriadoVazio()
{
    Cadastro c;
    G().AlunoAtual = 3;
    const ResultadoCarga r = c.carrega();
    QVERIFY(!r.desistiu && !r.falhou());
    QCOMPARE(r.alunosLidos, 0);
    QCOMPARE(G().numAlunos(), 0);
    QCOMPARE(G().AlunoAtual, 0);
    QVERIFY(QFile::exists(c.arquivo()));
    QCOMPARE(c.bytes(), QByteArray());
    QVERIFY(c.env.s.mensagens.isEmpty());

    // The first student's write makes the section line and his line.
    const int i = novoAluno(aluno(QStringLiteral("2024151230017"), QStringLiteral("Ana"), 0, 90, 120));
    QVERIFY(GravaAluno(i));
    QCOMPARE(c.bytes(), QByteArray("[lista]\r\n2024151230017=Ana(*)0(*)120(*)90(*)\r\n"));
}

void TstCadastro::conversaoDoFormatoAntigo()
{
    const QByteArray antigo = "Ana(*)3(*)130(*)95(*)\r\n\r\nRui(*)0(*)120(*)90(*)abc\r\n";
    Cadastro c(&antigo);
    const ResultadoCarga r = c.carrega();
    QVERIFY(!r.falhou());
    const QStringList linhas = QString::fromLatin1(c.bytes()).split(QStringLiteral("\r\n"));
    QCOMPARE(linhas.size(), 4);
    QCOMPARE(linhas[0], QStringLiteral("[lista]"));
    const QRegularExpression chave(QStringLiteral("^([0-9]+)=(.*)$"));
    const auto m1 = chave.match(linhas[1]), m2 = chave.match(linhas[2]);
    QVERIFY(m1.hasMatch() && m2.hasMatch());
    QCOMPARE(m1.captured(2), QStringLiteral("Ana(*)3(*)130(*)95(*)"));
    QCOMPARE(m2.captured(2), QStringLiteral("Rui(*)0(*)120(*)90(*)abc"));
    QVERIFY(m1.captured(1) != m2.captured(1));
    QCOMPARE(linhas[3], QString());

    QCOMPARE(nomes(), (QStringList{"Ana", "Rui"}));
    const DadosAluno &ana = G().Alunos[1], &rui = G().Alunos[2];
    QCOMPARE(ana.Codigo, m1.captured(1));
    QCOMPARE((QList<int>{ana.LicaoAtual, ana.VelocidadeMinima, ana.PrecisaoMinima}), (QList<int>{3, 130, 95}));
    QCOMPARE(ana.Senha, QString());
    QCOMPARE((QList<int>{rui.LicaoAtual, rui.VelocidadeMinima, rui.PrecisaoMinima}), (QList<int>{0, 120, 90}));
    QCOMPARE(rui.Senha, QStringLiteral("abc"));

    // More lines than one clock second has keys (the test clock stands still) still get
    // distinct keys of figures only.
    QByteArray muitos;
    for (int k = 0; k < 25000; ++k)
        muitos += "Aluno(*)1(*)100(*)90(*)\r\n";
    c.grava(muitos);
    QVERIFY(!c.carrega().falhou());
    QSet<QString> chaves;
    for (int i = 1; i <= G().numAlunos(); ++i) {
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{10,18}$")).match(G().Alunos[i].Codigo).hasMatch());
        chaves.insert(G().Alunos[i].Codigo);
    }
    QCOMPARE(chaves.size(), 25000);
}

void TstCadastro::comCabecalhoNuncaReescrito()
{
    const QByteArray arq = "Velho(*)1(*)100(*)90(*)\r\n[lista]\r\n7=Ana(*)1(*)100(*)90(*)\r\n";
    Cadastro c(&arq);
    const QDateTime antes = QFileInfo(c.arquivo()).lastModified();
    UpdateDataBase(c.arquivo());
    QCOMPARE(c.bytes(), arq);
    c.carrega();
    QCOMPARE(c.bytes(), arq);
    QCOMPARE(QFileInfo(c.arquivo()).lastModified(), antes);
}

void TstCadastro::cabecalhoComoOPerfilLe_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<bool>("convertido");
    QTest::addColumn<bool>("temCabecalho");
    const QByteArray ana = "5=Ana(*)1(*)100(*)90(*)\r\n";
    QTest::newRow("[Lista]") << "[Lista]\r\n" + ana << false << true;
    QTest::newRow("blanks around the header") << " [lista] \r\n" + ana << false << true;
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF[lista]\r\n" + ana << false << true;
    QTest::newRow("keyed lines without a header") << ana << false << false;
    QTest::newRow("old lines after a byte-order mark")
        << QByteArray("\xEF\xBB\xBF" "Ana(*)1(*)100(*)90(*)\r\n") << true << true;
}

void TstCadastro::cabecalhoComoOPerfilLe()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(bool, convertido);
    QFETCH(bool, temCabecalho);
    Cadastro c(&arquivo);
    QCOMPARE(c.carrega().mensagem, QString());
    QCOMPARE(nomes(), QStringList{"Ana"});
    if (convertido) {
        // The byte-order mark goes: the new section line comes first.
        QVERIFY(c.bytes().startsWith("[lista]\r\n"));
        QVERIFY(!c.bytes().contains("\xEF\xBB\xBF"));
    } else {
        QCOMPARE(c.bytes(), arquivo);
        QCOMPARE(G().Alunos[1].Codigo, QStringLiteral("5"));
    }
    if (!temCabecalho)
        return;
    // A student's write finds his line under that header and replaces it in place.
    const QByteArray antes = c.bytes();
    G().Alunos[1].LicaoAtual = 7;
    QVERIFY(GravaAluno(1));
    QCOMPARE(c.bytes(), QByteArray(antes).replace("(*)1(*)", "(*)7(*)"));
    QCOMPARE(c.carrega().mensagem, QString());
    QCOMPARE(nomes(), QStringList{"Ana"});
}

void TstCadastro::carga_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QStringList>("listados");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("deleted lines and empty lines skipped")
        << QByteArray("\r\n[lista]\r\n1=Ana(*)1(*)100(*)90(*)\r\n\r\n2=Excluir\r\n3=Bob=Excluir(*)1(*)1(*)1(*)\r\n"
                      "4=Rui(*)2(*)100(*)90(*)x\r\n\r\n")
        << QStringList{"Ana", "Rui"} << "";
    QTest::newRow("excluir compared with case") << QByteArray("[lista]\r\n1=Ana(*)1(*)1(*)1(*)\r\n2=excluir\r\n")
                                                << QStringList{"Ana"} << "Erro número K13";
    QTest::newRow("name cut at its first =") << QByteArray("[lista]\r\n5=A=B(*)1(*)2(*)3(*)\r\n") << QStringList{"A"}
                                             << "";
    QTest::newRow("letter in the lesson field stops the load")
        << QByteArray("[lista]\r\n1=Ana(*)1(*)100(*)90(*)\r\n2=Bia(*)x(*)100(*)90(*)\r\n3=Rui(*)1(*)100(*)90(*)\r\n")
        << QStringList{"Ana"} << "Erro número K13";
    QTest::newRow("line without any (*)") << QByteArray("[lista]\r\n1=Ana(*)1(*)100(*)90(*)\r\n2=Bia\r\n")
                                          << QStringList{"Ana"} << "Erro número K13";
    QTest::newRow("name holding (*) shifts the fields")
        << QByteArray("[lista]\r\n4=Jo(*)ao(*)1(*)100(*)90(*)\r\n") << QStringList() << "Erro número K13";
    QTest::newRow("number out of 16 bits") << QByteArray("[lista]\r\n1=Ana(*)1(*)40000(*)90(*)\r\n")
                                           << QStringList() << "Erro número K6";
    QTest::newRow("empty precision") << QByteArray("[lista]\r\n1=Ana(*)1(*)100(*)(*)\r\n") << QStringList()
                                     << "Erro número K13";
    QTest::newRow("lines ending in CR only")
        << QByteArray("[lista]\r1=Ana(*)1(*)100(*)90(*)\r2=Rui(*)1(*)100(*)90(*)\r") << QStringList{"Ana", "Rui"} << "";
    QTest::newRow("lines ending in LF only")
        << QByteArray("[lista]\n1=Ana(*)1(*)100(*)90(*)\n2=Rui(*)1(*)100(*)90(*)") << QStringList{"Ana", "Rui"} << "";
    QTest::newRow("Windows-1252 name") << QByteArray("[lista]\r\n1=Jos\xE9 \x80(*)1(*)100(*)90(*)\r\n")
                                       << QStringList{QStringLiteral("José €")} << "";
}

void TstCadastro::carga()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(QStringList, listados);
    QFETCH(QString, mensagem);
    Cadastro c(&arquivo);
    const ResultadoCarga r = c.carrega();
    QCOMPARE(nomes(), listados);
    QCOMPARE(r.alunosLidos, int(listados.size()));
    QCOMPARE(r.mensagem, mensagem);
    QCOMPARE(r.passo, mensagem.isEmpty() ? QString() : QStringLiteral("K"));
    QCOMPARE(G().AlunoAtual, 0);
    QCOMPARE(c.bytes(), arquivo);   // a load never rewrites a keyed register
}

void TstCadastro::leitorDeCamposConcordaComPegaCampo()
{
    // The load splits lines on its own; it must cut them exactly where PegaCampo does.
    const QStringList pedacos = {"(*)", "=", "a", "7", "*", "(", ")", "(*", "*)", " "};
    QRandomGenerator rng(12345);
    for (int n = 0; n < 20000; ++n) {
        QString linha;
        const int tam = int(rng.bounded(9));
        for (int k = 0; k < tam; ++k)
            linha += pedacos[int(rng.bounded(int(pedacos.size())))];
        DadosAluno a = aluno(QStringLiteral("?"), QStringLiteral("?"), 1, 2, 3, QStringLiteral("?"));
        DadosAluno esperado = a;
        const QString sep = QStringLiteral("(*)");
        esperado.Codigo = PegaCampo(linha, QStringLiteral("="), 1);
        esperado.Nome = PegaCampo(PegaCampo(linha, sep, 1), QStringLiteral("="), 2);
        int erroEsperado = 0;
        qint16 *destinos[] = {&esperado.LicaoAtual, &esperado.VelocidadeMinima, &esperado.PrecisaoMinima};
        for (int k = 0; k < 3; ++k)
            if (const int e = LeNumeroCampo(PegaCampo(linha, sep, k + 2), *destinos[k]); e && !erroEsperado)
                erroEsperado = e;
        esperado.Senha = PegaCampo(linha, sep, 5);
        QCOMPARE(LeLinhaCadastro(linha, a, false), erroEsperado);
        QVERIFY2(a.Codigo == esperado.Codigo && a.Nome == esperado.Nome && a.Senha == esperado.Senha &&
                     a.LicaoAtual == esperado.LicaoAtual && a.VelocidadeMinima == esperado.VelocidadeMinima &&
                     a.PrecisaoMinima == esperado.PrecisaoMinima,
                 qPrintable(linha));
        DadosAluno v = aluno(QString(), QString(), 0, 0, 0);
        if (AtualizaAlunoDoValor(v, linha) == 0)
            QCOMPARE(v.Nome, PegaCampo(linha, sep, 1));
    }
}

void TstCadastro::camposNumericos_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("erro");
    QTest::addColumn<int>("valor");
    QTest::newRow("plain") << "140" << 0 << 140;
    QTest::newRow("blanks and sign") << " +12 " << 0 << 12;
    QTest::newRow("lowest") << "-32768" << 0 << -32768;
    QTest::newRow("highest") << "32767" << 0 << 32767;
    QTest::newRow("one over") << "32768" << 6 << 0;
    QTest::newRow("one under") << "-32769" << 6 << 0;
    QTest::newRow("huge") << "99999999999999999999999" << 6 << 0;
    QTest::newRow("empty") << "" << 13 << 0;
    QTest::newRow("sign alone") << "-" << 13 << 0;
    QTest::newRow("fraction") << "3.5" << 13 << 0;
    QTest::newRow("trailing letter") << "12a" << 13 << 0;
    QTest::newRow("inner blank") << "1 2" << 13 << 0;
}

void TstCadastro::camposNumericos()
{
    QFETCH(QString, campo);
    QFETCH(int, erro);
    QFETCH(int, valor);
    qint16 v = 0;
    QCOMPARE(LeNumeroCampo(campo, v), erro);
    QCOMPARE(int(v), valor);
    // Through a whole line, in the speed field.
    Cadastro c;
    c.grava("[lista]\r\n1=Ana(*)1(*)" + campo.toLatin1() + "(*)90(*)\r\n");
    const ResultadoCarga r = c.carrega();
    QCOMPARE(r.erro, erro);
    if (!erro)
        QCOMPARE(int(G().Alunos[1].VelocidadeMinima), valor);
}

void TstCadastro::falhasDaCarga_data()
{
    QTest::addColumn<bool>("existe");
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("erro");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("cannot create") << false << int(OpArquivo::Criar) << 70 << "Erro número H70";
    QTest::newRow("cannot open") << true << int(OpArquivo::Ler) << 70 << "Erro número J70";
    QTest::newRow("presence test itself") << true << int(OpArquivo::Listar) << 71 << "Erro número 71";
}

void TstCadastro::falhasDaCarga()
{
    QFETCH(bool, existe);
    QFETCH(int, op);
    QFETCH(int, erro);
    QFETCH(QString, mensagem);
    const QByteArray arq = "[lista]\r\n1=Ana(*)1(*)100(*)90(*)\r\n";
    Cadastro c(existe ? &arq : nullptr);
    novoAluno(aluno(QStringLiteral("9"), QStringLiteral("Antigo"), 1, 1, 1));
    G().AlunoAtual = 1;
    c.env.s.injetaFalha(OpArquivo(op), c.arquivo(), erro);
    const ResultadoCarga r = c.carrega();
    QVERIFY(!r.desistiu);
    QCOMPARE(r.mensagem, mensagem);
    QCOMPARE(r.erro, erro);
    // The load ends as at the end of the file: nobody read, nobody selected.
    QCOMPARE(G().numAlunos(), 0);
    QCOMPARE(G().AlunoAtual, 0);
    QCOMPARE(QFile::exists(c.arquivo()), existe);
    if (existe)
        QCOMPARE(c.bytes(), arq);
}

void TstCadastro::desistenciaNaoMexeNosAlunos()
{
    Cadastro c;
    novoAluno(aluno(QStringLiteral("9"), QStringLiteral("Antigo"), 1, 1, 1));
    G().AlunoAtual = 1;
    // Write-protected: OK once (the load probes again), then Cancel.
    c.env.s.injetaFalha(OpArquivo::Gravar, c.pasta, 70);
    c.env.s.respostasMsg = QQueue<int>({vbOK, vbCancel});
    G().PastaCadastro = c.pasta.chopped(1);
    const ResultadoCarga r = c.carrega();
    QVERIFY(r.desistiu);
    QCOMPARE(c.env.s.mensagens.size(), 2);
    QCOMPARE(nomes(), QStringList{"Antigo"});
    QCOMPARE(G().AlunoAtual, 1);
    QCOMPARE(G().PastaCadastro, c.pasta);   // the access test put the separator back
    QVERIFY(!QFile::exists(c.arquivo()));
}

void TstCadastro::conversaoQueFalhaDeixaArquivo()
{
    const QByteArray antigo = "Ana(*)3(*)130(*)95(*)\r\nRui(*)0(*)120(*)90(*)abc\r\n";
    Cadastro c(&antigo);
    c.env.s.injetaFalha(OpArquivo::Gravar, c.arquivo(), ErroEscrita);
    UpdateDataBase(c.arquivo());
    QCOMPARE(c.bytes(), antigo);
    // The load goes on with the file as it is and says nothing of the conversion.
    c.carrega();
    QCOMPARE(c.bytes(), antigo);
    QVERIFY(c.env.s.mensagens.isEmpty());
}

void TstCadastro::lixoBinario()
{
    QRandomGenerator rng(4711);
    QByteArray lixo(64 * 1024, Qt::Uninitialized);
    for (char &b : lixo)
        b = char(rng.bounded(256));
    Cadastro c(&lixo);
    const ResultadoCarga r = c.carrega();
    QCOMPARE(r.passo, QStringLiteral("K"));
    QVERIFY(r.erro == 13 || r.erro == 6);
    // Converted like any old register: every byte of every line is still there.
    const QByteArray depois = c.bytes();
    QVERIFY(depois.startsWith("[lista]\r\n"));
    QByteArray semChaves;
    for (const QByteArray &l : depois.split('\n').mid(1)) {
        if (l.isEmpty())
            continue;
        QVERIFY(l.endsWith('\r'));
        semChaves += l.mid(l.indexOf('=') + 1).chopped(1);
    }
    QByteArray esperado = lixo;
    esperado.replace('\r', "").replace('\n', "");
    QCOMPARE(semChaves, esperado);
}

void TstCadastro::arquivoDe50MbE32768Alunos()
{
    // 40,000 students with long names: over 50 MB, and past the 16-bit count.
    Cadastro c;
    QByteArray arq = "[lista]\r\n";
    const QByteArray nome(1400, 'n');
    arq.reserve(52 * 1024 * 1024);
    for (int k = 1; k <= 40000; ++k)
        arq += QByteArray::number(k) + '=' + nome + "(*)1(*)100(*)90(*)\r\n";
    QVERIFY(arq.size() > 50 * 1024 * 1024);
    c.grava(arq);
    arq.clear();
    const ResultadoCarga r = c.carrega();
    QCOMPARE(r.mensagem, QStringLiteral("Erro número K6"));
    QCOMPARE(r.alunosLidos, 32767);
    QCOMPARE(G().Alunos[32767].Codigo, QStringLiteral("32767"));
    // Writes still work on it, in place.
    G().Alunos[32767].LicaoAtual = 5;
    QVERIFY(GravaAluno(32767));
    QVERIFY(c.bytes().contains("\r\n32767=" + nome + "(*)5(*)100(*)90(*)\r\n32768="));
    // The one-line read gives at most 254 characters of the value.
    QCOMPARE(LeLinhaAluno(QStringLiteral("1")), QString::fromLatin1(nome.left(254)));
}

void TstCadastro::gravaAluno()
{
    const QByteArray arq = "[lista]\r\n1=Ana(*)1(*)100(*)90(*)\r\n2=Rui(*)4(*)100(*)90(*)x\r\n";
    Cadastro c(&arq);
    QVERIFY(!c.carrega().falhou());
    // Speed 140 and precision 90 go back as fields 3 and 4, in that order.
    DadosAluno &rui = G().Alunos[2];
    rui.VelocidadeMinima = 140;
    rui.PrecisaoMinima = 90;
    rui.LicaoAtual = -3;
    QVERIFY(GravaAluno(2));
    QCOMPARE(c.bytes(), QByteArray("[lista]\r\n1=Ana(*)1(*)100(*)90(*)\r\n2=Rui(*)-3(*)140(*)90(*)x\r\n"));
    // A new key goes at the end of the section; writing it again replaces it in place.
    const int i = novoAluno(aluno(QStringLiteral("3"), QStringLiteral("Zé"), 0, 95, 130));
    QVERIFY(GravaAluno(i));
    G().Alunos[i].LicaoAtual = 7;
    QVERIFY(GravaAluno(i));
    QCOMPARE(c.bytes(), QByteArray("[lista]\r\n1=Ana(*)1(*)100(*)90(*)\r\n2=Rui(*)-3(*)140(*)90(*)x\r\n"
                                   "3=Z\xE9(*)7(*)130(*)95(*)\r\n"));
    QVERIFY(travaSoDosEscritores(c.arquivo()));
    // The lessons reach it through the hook.
    instalaGanchosCadastro();
    G().Alunos[1].LicaoAtual = 9;
    QVERIFY(ganchosCadastro().gravaAluno(1));
    QCOMPARE(LeLinhaAluno(QStringLiteral("1")), QStringLiteral("Ana(*)9(*)100(*)90(*)"));
}

// A new student's key that the register holds already (another computer drew it in the
// same second, or a deleted student has it) is drawn again: the other line is kept.
void TstCadastro::novoAlunoComChaveRepetida_data()
{
    QTest::addColumn<QByteArray>("arquivo");   // %1 = the first key the generator draws
    QTest::addColumn<bool>("repete");
    QTest::newRow("missing register: made with its section line") << QByteArray() << false;
    QTest::newRow("register without the section line") << QByteArray("\r\n") << false;
    QTest::newRow("key of a student") << QByteArray("[lista]\r\n%1=Ana(*)3(*)100(*)90(*)\r\n") << true;
    QTest::newRow("key of a deleted student") << QByteArray("[lista]\r\n%1=Excluir\r\n") << true;
    QTest::newRow("key with blanks around it") << QByteArray("[lista]\r\n %1 =Ana(*)3(*)100(*)90(*)\r\n") << true;
}

void TstCadastro::novoAlunoComChaveRepetida()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(bool, repete);
    Cadastro c;
    ReiniciaAleatorio(4242);
    const QString primeira = GeraCodigo();
    if (!arquivo.isNull())
        c.grava(QString::fromLatin1(arquivo).arg(primeira).toLatin1());
    const QByteArray antes = c.bytes();
    G().Alunos.resize(1);
    // The same state gives the same first key.
    ReiniciaAleatorio(4242);
    const int i = novoAluno(aluno(GeraCodigo(), QStringLiteral("Rui"), 0, 95, 130));
    QCOMPARE(G().Alunos[i].Codigo, primeira);

    QVERIFY(GravaNovoAluno(i));
    const QString codigo = G().Alunos[i].Codigo;
    QCOMPARE(codigo != primeira, repete);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9]+$")).match(codigo).hasMatch());
    const QByteArray linha = codigo.toLatin1() + "=Rui(*)0(*)130(*)95(*)\r\n";
    QCOMPARE(c.bytes(), antes.startsWith("[lista]") ? antes + linha : antes + "[lista]\r\n" + linha);
    QVERIFY(travaSoDosEscritores(c.arquivo()));
}

void TstCadastro::cadastroDePastaCompartilhada()
{
    // Made by one user in the machine-wide folder: the others can write it.
    const mode_t umaskAntes = ::umask(022);
    Cadastro c;
    ::chmod(QFile::encodeName(c.pasta).constData(), 01777);
    QVERIFY(!c.carrega().falhou());
    ::umask(umaskAntes);
    const QByteArray nome = QFile::encodeName(c.arquivo());
    struct stat st;
    QCOMPARE(::stat(nome.constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0666);
    // Another user, in the sticky folder, cannot rename over it: written in place.
    QCOMPARE(::chown(nome.constData(), 4321, 4321), 0);
    c.env.s.injetaFalha(OpArquivo::Renomear, c.arquivo(), ErroPermissao);
    const int i = novoAluno(aluno(QStringLiteral("8"), QStringLiteral("Rui"), 3, 90, 100));
    QVERIFY(GravaAluno(i));
    QCOMPARE(c.bytes(), QByteArray("[lista]\r\n8=Rui(*)3(*)100(*)90(*)\r\n"));
    struct stat depois;
    QCOMPARE(::stat(nome.constData(), &depois), 0);
    QCOMPARE(depois.st_ino, st.st_ino);
    QCOMPARE(int(depois.st_uid), 4321);
    QCOMPARE(int(depois.st_mode & 07777), 0666);
}

void TstCadastro::gravacoesRecusadas_data()
{
    QTest::addColumn<int>("indice");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("semPasta");
    QTest::addColumn<bool>("discoFalha");
    QTest::addColumn<bool>("excluiRecusado");
    QTest::newRow("index 0") << 0 << "5" << "Ana" << false << false << true;
    QTest::newRow("index past the end") << 9 << "5" << "Ana" << false << false << true;
    QTest::newRow("line break in the name") << 2 << "5" << "Ana\r\n1=Excluir" << false << false << false;
    QTest::newRow("empty key") << 2 << "" << "Ana" << false << false << true;
    QTest::newRow("key with =") << 2 << "5=1" << "Ana" << false << false << true;
    QTest::newRow("key that reads as a section") << 2 << "[x]" << "Ana" << false << false << true;
    QTest::newRow("no register folder") << 2 << "5" << "Ana" << true << false << true;
    QTest::newRow("disk refuses") << 2 << "5" << "Ana" << false << true << true;
}

void TstCadastro::gravacoesRecusadas()
{
    QFETCH(int, indice);
    QFETCH(QString, codigo);
    QFETCH(QString, nome);
    QFETCH(bool, semPasta);
    QFETCH(bool, discoFalha);
    QFETCH(bool, excluiRecusado);
    const QByteArray arq = "[lista]\r\n1=Ana(*)1(*)100(*)90(*)\r\n";
    Cadastro c(&arq);
    QVERIFY(!c.carrega().falhou());
    novoAluno(aluno(codigo, nome, 1, 90, 100));
    if (semPasta)
        G().PastaCadastro.clear();
    if (discoFalha)
        c.env.s.injetaFalha(OpArquivo::Gravar, c.arquivo(), ErroPermissao);
    QVERIFY(!GravaAluno(indice));
    QCOMPARE(c.bytes(), arq);
    QVERIFY(!GravaNovoAluno(indice));
    QCOMPARE(c.bytes(), arq);
    if (excluiRecusado) {
        QVERIFY(!ExcluiAluno(indice));
        QCOMPARE(c.bytes(), arq);
    }
    QCOMPARE(QDir(c.pasta).entryList(QDir::Files), QStringList{"alunos.vpx"});
}

void TstCadastro::excluiAluno()
{
    const QByteArray arq = "[lista]\r\n1=Ana(*)1(*)100(*)90(*)\r\n2=Rui(*)4(*)100(*)90(*)\r\n";
    Cadastro c(&arq);
    c.carrega();
    QVERIFY(ExcluiAluno(1));
    QCOMPARE(c.bytes(), QByteArray("[lista]\r\n1=Excluir\r\n2=Rui(*)4(*)100(*)90(*)\r\n"));
    QCOMPARE(nomes(), (QStringList{"Ana", "Rui"}));   // memory untouched until the reload
    c.carrega();
    QCOMPARE(nomes(), QStringList{"Rui"});
    QCOMPARE(G().Alunos[1].Codigo, QStringLiteral("2"));
}

void TstCadastro::leituraDeUmaLinha()
{
    const QByteArray arq = "[lista]\r\n1=A=B(*)3(*)140(*)90(*)s\r\n2=Excluir\r\n";
    Cadastro c(&arq);
    QCOMPARE(LeLinhaAluno(QStringLiteral("1")), QStringLiteral("A=B(*)3(*)140(*)90(*)s"));
    QCOMPARE(LeLinhaAluno(QStringLiteral("2")), QStringLiteral("Excluir"));
    QCOMPARE(LeLinhaAluno(QStringLiteral("3")), QString());
    // Entrar refreshes the student from that value: the name whole.
    DadosAluno a = aluno(QStringLiteral("1"), QStringLiteral("?"), 0, 0, 0);
    QCOMPARE(AtualizaAlunoDoValor(a, LeLinhaAluno(QStringLiteral("1"))), 0);
    QCOMPARE(a.Nome, QStringLiteral("A=B"));
    QCOMPARE((QList<int>{a.LicaoAtual, a.VelocidadeMinima, a.PrecisaoMinima}), (QList<int>{3, 140, 90}));
    QCOMPARE(a.Senha, QStringLiteral("s"));
    QCOMPARE(AtualizaAlunoDoValor(a, QStringLiteral("Ana(*)1(*)70000(*)90(*)")), 6);
    // The maintenance reader goes on past a bad number, keeping that field.
    DadosAluno m = aluno(QString(), QString(), 0, 77, 0);
    QCOMPARE(LeLinhaCadastro(u"5=Bia(*)2(*)1(*)x(*)pw", m, false), 13);
    QCOMPARE(m.Codigo, QStringLiteral("5"));
    QCOMPARE(int(m.LicaoAtual), 2);
    QCOMPARE(int(m.PrecisaoMinima), 77);
    QCOMPARE(m.Senha, QStringLiteral("pw"));
}

void TstCadastro::updateAula_data()
{
    QTest::addColumn<QString>("velha");
    QTest::addColumn<int>("nova");
    const QList<QPair<QString, int>> casos = {
        {"0", 1},    {"3", 1},     {"4", 9},     {"6", 9},     {"7", 17},    {"17", 17},  {"18", 39},
        {"20", 39},  {"23", 47},   {"33", 55},   {"36", 77},   {"39", 85},   {"46", 93},  {"57", 104},
        {"65", 119}, {"81", 128},  {"105", 162}, {"106", 205}, {"139", 205}, {"183", 252}, {"184", 185},
        {"200", 201}, {"183.5", 184}, {"184.5", 186}, {"12abc", 17}, {"", 1},
        // Numbers the register cannot hold: the last lesson, or the first.
        {"32766", 32767}, {"32767", 280}, {"3000000000", 280}, {"1" + QString(400, QLatin1Char('0')), 1},
        {"-3000000000", 1}};
    for (const auto &c : casos)
        QTest::newRow(qPrintable(QStringLiteral("lesson '") + c.first + QLatin1Char('\''))) << c.first << c.second;
}

void TstCadastro::updateAula()
{
    QFETCH(QString, velha);
    QFETCH(int, nova);
    QCOMPARE(UpdateAula(QStringLiteral("Ana(*)") + velha + QStringLiteral("(*)130(*)95(*)senha(*)resto")),
             QStringLiteral("Ana(*)") + QString::number(nova) + QStringLiteral("(*)130(*)95"));
}

void TstCadastro::updateCadastro()
{
    Cadastro c;
    QByteArray cem;
    for (int k = 0; k < 100; ++k)
        cem += "Ana(*)20(*)130(*)95(*)x\r\n\r\n";
    c.grava(cem);
    UpdateCadastro(c.arquivo());
    QCOMPARE(c.bytes(), QByteArray("Ana(*)39(*)130(*)95\r\n").repeated(100));
    // More than 100 lines: left as they were.
    const QByteArray cento1 = QByteArray("Ana(*)20(*)130(*)95(*)\r\n").repeated(101);
    c.grava(cento1);
    UpdateCadastro(c.arquivo());
    QCOMPARE(c.bytes(), cento1);
}

void TstCadastro::importaVersaoAnterior()
{
    Cadastro c;
    G().PastaCadastro.clear();
    const QString a = c.env.caminho(QStringLiteral("a/")), b = c.env.caminho(QStringLiteral("b/")),
                  d = c.env.caminho(QStringLiteral("d/"));
    c.env.grava(a + QStringLiteral("alunos"), "\r\n");                      // no students
    c.env.grava(b + QStringLiteral("alunos"), "Ana(*)5(*)130(*)95(*)\r\nRui(*)3000000000(*)120(*)90(*)\r\n");
    c.env.grava(d + QStringLiteral("alunos"), "Rui(*)5(*)130(*)95(*)\r\n");
    c.env.grava(d + QStringLiteral("alunos.vpx"), "[lista]\r\n");            // already imported
    ImportaBancoVersaoAnterior({a, b, d});
    QCOMPARE(c.env.le(a + QStringLiteral("alunos.vpx")), QByteArray());
    QCOMPARE(c.env.le(b + QStringLiteral("alunos.vpx")), QByteArray("Ana(*)9(*)130(*)95\r\nRui(*)280(*)120(*)90\r\n"));
    QCOMPARE(c.env.le(d + QStringLiteral("alunos.vpx")), QByteArray("[lista]\r\n"));
    QCOMPARE(c.env.le(b + QStringLiteral("alunos")), QByteArray("Ana(*)5(*)130(*)95(*)\r\nRui(*)3000000000(*)120(*)90(*)\r\n"));
    QCOMPARE(G().PastaCadastro, b);
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QString()), b);
    // The next load converts it to the keyed format.
    QVERIFY(!c.carrega().falhou());
    QCOMPARE(nomes(), (QStringList{"Ana", "Rui"}));
    QCOMPARE(int(G().Alunos[1].LicaoAtual), 9);
    QCOMPARE(int(G().Alunos[2].LicaoAtual), 280);
}

void TstCadastro::importacaoComErro()
{
    Cadastro c;
    GravaConfig(QStringLiteral("Config"), QStringLiteral("Banco"), c.pasta);
    G().PastaCadastro.clear();
    const QString a = c.env.caminho(QStringLiteral("a/"));
    c.env.grava(a + QStringLiteral("alunos"), "Ana(*)5(*)130(*)95(*)\r\n");
    c.env.s.injetaFalha(OpArquivo::Gravar, a + QStringLiteral("alunos.vpx"), ErroPermissao);
    ImportaBancoVersaoAnterior({a});
    QCOMPARE(c.env.s.ultimaMensagem(), QStringLiteral("Erro número P70\r\rPermissão negada"));
    QCOMPARE(G().PastaCadastro, QString());
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QStringLiteral("vazio")),
             QStringLiteral("vazio"));
}

void TstCadastro::variosProcessosGravandoJuntos()
{
    Cadastro c;
    c.grava("[lista]\r\n");
    const int processos = 4, porProcesso = 250;
    rodaFilhos(QStringLiteral("--escritor"), c.pasta, processos, porProcesso);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(!c.carrega().falhou());
    QCOMPARE(G().numAlunos(), processos * porProcesso);
    QSet<QString> vistos;
    for (int i = 1; i <= G().numAlunos(); ++i) {
        const DadosAluno &a = G().Alunos[i];
        const QStringList partes = a.Nome.split(QStringLiteral("-aluno-"));
        QCOMPARE(partes.size(), 2);
        QCOMPARE(a.Codigo, partes[0] + QStringLiteral("000") + partes[1]);
        QCOMPARE(int(a.LicaoAtual), partes[1].toInt() % 2 ? 2 : 0);
        vistos.insert(a.Codigo);
    }
    QCOMPARE(vistos.size(), processos * porProcesso);
}

// Three programs add a hundred students each at the same moment (keys of one second):
// none is lost, and every write reports success.
void TstCadastro::variosProcessosAcrescentandoAlunos()
{
    Cadastro c;
    const int processos = 3, porProcesso = 100;
    rodaFilhos(QStringLiteral("--novos"), c.pasta, processos, porProcesso);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(!c.carrega().falhou());
    QSet<QString> nomesLidos, chaves;
    for (int i = 1; i <= G().numAlunos(); ++i) {
        nomesLidos.insert(G().Alunos[i].Nome);
        chaves.insert(G().Alunos[i].Codigo);
    }
    QCOMPARE(G().numAlunos(), processos * porProcesso);
    QCOMPARE(nomesLidos.size(), processos * porProcesso);
    QCOMPARE(chaves.size(), processos * porProcesso);
}

void TstCadastro::processoMortoNoMeioDaGravacao()
{
    Cadastro c;
    QByteArray base = "[lista]\r\n";
    for (int k = 1; k <= 20000; ++k)
        base += QByteArray::number(k) + "=Aluno numero " + QByteArray::number(k) + "(*)1(*)100(*)90(*)\r\n";
    c.grava(base);
    QRandomGenerator rng(99);
    for (int rodada = 0; rodada < 10; ++rodada) {
        QProcess f;
        f.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        f.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--sem-fim"), c.pasta});
        QVERIFY(f.waitForStarted());
        // Let it finish a few writes, then kill it somewhere inside the next one.
        const int escritas = 1 + int(rng.bounded(5));
        int vistas = 0;
        while (vistas < escritas) {
            QVERIFY(f.waitForReadyRead(60000));
            vistas += int(f.readAll().count('\n'));
        }
        // Watch the file for up to a few writes: a writer that changed it in place would
        // be caught here with a short file.
        const QByteArray nome = QFile::encodeName(c.arquivo());
        const qint64 limiteNs = qint64(rng.bounded(40000u)) * 1000;
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.nsecsElapsed() < limiteNs) {
            struct stat st;
            if (::stat(nome.constData(), &st) == 0 && st.st_size < base.size())
                break;
        }
        ::kill(pid_t(f.processId()), SIGKILL);
        QVERIFY(f.waitForFinished(60000));

        // The previous file or the new one, whole.
        const QByteArray agora = c.bytes();
        QVERIFY(agora.startsWith(base));
        QVERIFY(agora.endsWith("\r\n"));
        const QByteArray resto = agora.mid(base.size());
        QVERIFY2(QRegularExpression(QStringLiteral("^77777777=Ultimo\\(\\*\\)[0-9]+\\(\\*\\)100\\(\\*\\)90\\(\\*\\)\r\n$"))
                     .match(QString::fromLatin1(resto))
                     .hasMatch(),
                 resto.constData());
        // The dead writer's lock does not keep the next write out.
        G().Alunos = QVector<DadosAluno>(1);
        const int i = novoAluno(aluno(QStringLiteral("1"), QStringLiteral("Aluno numero 1"), 1, 90, 100));
        QVERIFY(GravaAluno(i));
        QCOMPARE(c.bytes(), agora);
    }
}

// A user who may not replace the register (it is another user's, in a sticky shared
// folder) writes it in place, and dies after any part of that write: the next load by
// anyone gives every student, each with his old line or his new one, and the next write
// goes on from there.
void TstCadastro::gravacaoNoLugarCortada_data()
{
    QTest::addColumn<QString>("mudanca");
    QTest::newRow("a longer name") << "nome";
    QTest::newRow("a new student") << "novo";
}

void TstCadastro::gravacaoNoLugarCortada()
{
    QFETCH(QString, mudanca);
    constexpr int n = 3000;
    QByteArray base = "[lista]\r\n";
    for (int k = 1; k <= n; ++k)
        base += QByteArray::number(k) + "=Aluno " + QByteArray::number(k) + "(*)1(*)100(*)90(*)\r\n";
    int cortes = 0;
    for (int passo = 1;; ++passo) {
        Cadastro c(&base);
        c.env.s.injetaFalha(OpArquivo::Criar, c.arquivo(), ErroPermissao);
        QVERIFY(!c.carrega().falhou());
        c.env.s.cortaEscrita(c.arquivo(), passo);
        const int saida = emFilho([&] {
            bool ok;
            if (mudanca == QLatin1String("nome")) {
                G().Alunos[1].Nome = QStringLiteral("Aluna com um nome bem mais comprido");
                ok = GravaAluno(1);
            } else {
                ok = GravaNovoAluno(novoAluno(aluno(QStringLiteral("99999"), QStringLiteral("Nova"), 0, 90, 100)));
            }
            return ok ? 0 : 1;
        });
        c.env.s.cortaEscrita(QString(), 0);
        QVERIFY(saida == 0 || saida == 137);

        const ResultadoCarga r = c.carrega();
        QVERIFY2(!r.falhou(), qPrintable(r.mensagem + QStringLiteral(" after a cut at step %1").arg(passo)));
        QVERIFY(G().numAlunos() == n || (mudanca == QLatin1String("novo") && G().numAlunos() == n + 1));
        for (int k = 2; k <= n; ++k)
            QCOMPARE(G().Alunos[k].Nome, QStringLiteral("Aluno %1").arg(k));
        const bool novoTexto = G().numAlunos() == n + 1 || G().Alunos[1].Nome != QLatin1String("Aluno 1");
        // The next write, by another user as well, starts from what was loaded.
        G().Alunos[2].LicaoAtual = 7;
        QVERIFY(GravaAluno(2));
        QVERIFY(!c.carrega().falhou());
        QCOMPARE(int(G().Alunos[2].LicaoAtual), 7);
        QCOMPARE(G().numAlunos() == n + 1 || G().Alunos[1].Nome != QLatin1String("Aluno 1"), novoTexto);
        QVERIFY(!QFile::exists(c.arquivo() + QStringLiteral(".diario")));
        if (saida == 0)
            break;
        ++cortes;
    }
    QVERIFY(cortes >= 3);
}

// A FIFO (or a link to one) where the register or its lock file should be, planted by
// another user: the load and the writes end at once; a FIFO as the lock file is no lock
// file of the register's writers: the load goes on, the writes fail.
void TstCadastro::fifoNoLugarDoCadastro_data()
{
    QTest::addColumn<QString>("onde");
    QTest::addColumn<bool>("vinculo");
    QTest::addColumn<bool>("carrega");
    QTest::newRow("the register") << "alunos.vpx" << false << false;
    QTest::newRow("a link to a FIFO as the register") << "alunos.vpx" << true << false;
    QTest::newRow("its lock file") << "alunos.vpx.lck" << false << true;
}

// Loads fail where the register is no regular file; writes fail at once there and where
// its lock file is none (never waited on); nothing behind the name is touched.
void TstCadastro::fifoNoLugarDoCadastro()
{
    QFETCH(QString, onde);
    QFETCH(bool, vinculo);
    QFETCH(bool, carrega);
    const QByteArray texto = "[lista]\r\n1=Ana(*)1(*)100(*)90(*)\r\n";
    Cadastro c(onde == QLatin1String("alunos.vpx") ? nullptr : &texto);
    const QString fifo = vinculo ? c.env.caminho(QStringLiteral("fifo")) : c.pasta + onde;
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    if (vinculo)
        QVERIFY(QFile::link(fifo, c.pasta + onde));
    QElapsedTimer t;
    t.start();
    std::optional<Prazo> prazo(20);
    const ResultadoCarga r = c.carrega();
    G().Alunos = QVector<DadosAluno>(1);
    const int i = novoAluno(aluno(QStringLiteral("1"), QStringLiteral("Ana"), 5, 90, 100));
    const bool gravou = GravaAluno(i);
    const bool acrescentou = GravaNovoAluno(novoAluno(aluno(QStringLiteral("2"), QStringLiteral("Rui"), 0, 90, 100)));
    prazo.reset();
    QVERIFY(t.elapsed() < 5000);
    QCOMPARE(r.falhou(), !carrega);
    if (!carrega)
        QCOMPARE(r.mensagem, QStringLiteral("Erro número J75"));
    QVERIFY(!gravou);
    QVERIFY(!acrescentou);
    if (carrega)
        QCOMPARE(c.bytes(), texto);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
}

// Something at the lock file's name that no writer may take (here another user's file
// linked in): no write goes on without the lock, none waits for it, and every refused
// write's message names the file and its owner.
void TstCadastro::travaDeQuemNaoGrava()
{
    if (::geteuid() != 0)
        QSKIP("needs root to give the lock file to another user");
    const QByteArray texto = "[lista]\r\n1=Ana(*)1(*)100(*)90(*)\r\n";
    Cadastro c(&texto);
    QVERIFY(!c.carrega().falhou());
    // Another user's file linked in at the lock's name: not even root takes, changes or
    // replaces it.
    const QString trava = c.arquivo() + QStringLiteral(".lck"), dele = c.arquivo() + QStringLiteral(".dele");
    c.env.grava(QStringLiteral("reg/alunos.vpx.dele"), "1\nvortiplex\noutro\n");
    QCOMPARE(::chown(QFile::encodeName(dele).constData(), 4321, 4321), 0);
    QCOMPARE(::chmod(QFile::encodeName(dele).constData(), 0644), 0);
    QCOMPARE(::link(QFile::encodeName(dele).constData(), QFile::encodeName(trava).constData()), 0);
    QElapsedTimer t;
    t.start();
    G().Alunos[1].LicaoAtual = 5;
    QVERIFY(!GravaAluno(1));
    QVERIFY(!GravaNovoAluno(novoAluno(aluno(QStringLiteral("2"), QStringLiteral("Rui"), 0, 90, 100))));
    QCOMPARE(ExcluiAlunos({QStringLiteral("1")}), int(ErroPermissao));
    QCOMPARE(EsvaziaCadastro(), int(ErroPermissao));
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(c.bytes(), texto);
    const struct passwd *pw = ::getpwuid(4321);
    const QString dono = pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("4321");
    const QString msg = ComAvisoDaTrava(QStringLiteral("Não foi possível gravar."));
    QVERIFY2(msg.startsWith(QStringLiteral("Não foi possível gravar.\r\r")) && msg.contains(QLatin1Char('"') + trava + QLatin1Char('"')) &&
                 msg.contains(dono),
             qPrintable(msg));
    QCOMPARE(QFileInfo(dele).permissions(), QFileInfo(trava).permissions());
    QCOMPARE(c.env.le(QStringLiteral("reg/alunos.vpx.dele")), QByteArray("1\nvortiplex\noutro\n"));
    // Once the administrator removes it, writes go on.
    QVERIFY(QFile::remove(trava));
    QVERIFY(GravaAluno(1));
    QCOMPARE(ComAvisoDaTrava(QStringLiteral("x")), QStringLiteral("x"));
}

// A register grown to 100 GB (a sparse file any writer of it can make) is refused at once
// with the out-of-memory error, and the program goes on.
void TstCadastro::cadastroEnorme()
{
    const QByteArray texto = "[lista]\r\n1=Ana(*)1(*)100(*)90(*)\r\n";
    Cadastro c(&texto);
    QCOMPARE(::truncate(QFile::encodeName(c.arquivo()).constData(), off_t(100) << 30), 0);
    QElapsedTimer t;
    t.start();
    const ResultadoCarga r = c.carrega();
    QVERIFY(r.falhou());
    QCOMPARE(r.mensagem, QStringLiteral("Erro número J7"));
    G().Alunos = QVector<DadosAluno>(1);
    QVERIFY(!GravaAluno(novoAluno(aluno(QStringLiteral("1"), QStringLiteral("Ana"), 5, 90, 100))));
    QVERIFY(t.elapsed() < 5000);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--escritor"))
        return escritor(args[2], args[3], args[4].toInt());
    if (args.size() == 5 && args[1] == QLatin1String("--novos"))
        return acrescentador(args[2], args[3].toInt(), args[4].toInt());
    if (args.size() == 3 && args[1] == QLatin1String("--sem-fim"))
        return gravadorSemFim(args[2]);
    TstCadastro t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_cadastro.moc"
