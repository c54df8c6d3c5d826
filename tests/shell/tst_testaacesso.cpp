/*
 * Checks how a register folder is probed for writing and reading: the number returned, the path
 * left in the caller's string, the message shown and the files that remain. A typical test builds
 * an AmbienteTeste, sets faults, button answers or a file system type in its env.s before the
 * call, and reads the recorded messages from there afterwards. The tests with several users
 * prepare one open folder, run the probe under other user ids and then inspect the folder again.
 * The rest cover the neighbouring functions that choose the folder, recognise network paths,
 * classify system errors and open the register's permissions.
 */
#include "shell/globais.h"
#include "shell/permissao.h"
#include "shell/testaacesso.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Uses lstat so that a planted link is reported as a link and not as its target. A name that
// cannot be examined gives 0, which equals none of the types the tests expect.
mode_t tipoDe(const QString &caminho)
{
    struct stat st;
    return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// Users of a shared register folder: two students, and one who leaves files there.
constexpr uid_t kAluno1 = 1311, kAluno2 = 1312, kIntruso = 1313;

// A register folder open to everyone, sticky as shared folders are (each user removes
// only his own files), reached through the test's scratch folder.
QString pastaCompartilhada(const AmbienteTeste &env)
{
    // The trailing slash matters: callers append file names straight to the returned folder.
    const QString base = env.caminho(QStringLiteral("reg/"));
    QDir().mkpath(base);
    const QString raiz = QFileInfo(QDir(env.programa()).absolutePath()).path();
    // Another user id needs search permission on the folders above the register, so the program
    // folder and its parent get 0755. The modes are set with chmod because those of a newly made
    // folder are cut by the umask, which would also narrow the 01777 below.
    for (const QString &p : {raiz, env.programa()})
        ::chmod(QFile::encodeName(p).constData(), 0755);
    ::chmod(QFile::encodeName(base).constData(), 01777);
    return base;
}

// n probes of the folder, write (full) and read by turns: 0 when all passed without a
// message, else 1.
int sondas(AmbienteTeste &env, const QString &pasta, int n)
{
    // Even turns make the full write probe and odd turns the plain read probe, so n = 200 gives
    // 100 of each, starting with a write.
    for (int i = 0; i < n; ++i) {
        // A fresh copy for each turn, because the probe takes the string by reference and may
        // rewrite it.
        QString p = pasta;
        if (TestaAcesso(p, i % 2 ? QStringLiteral("Ler") : QStringLiteral("Gravar"), i % 2 == 0) != 0)
            return 1;
    }
    // Messages pile up over the whole loop, so one look at the end covers all the turns.
    return env.s.mensagens.isEmpty() ? 0 : 1;
}
} // namespace

// QtTest calls each _data slot to fill the table for its namesake, then runs the namesake once for
// each row. Checks such as QCOMPARE return from the slot on failure, so nothing that must be
// undone may wait for a slot's last line.
class TstTestaAcesso : public QObject {
    Q_OBJECT
private slots:
    // Runs after each row, also after a failed one. Some tests install a drive-root function bound
    // to their own folder; it is global, so without this it would answer for the tests that
    // follow.
    void cleanup() { defineRaizUnidade({}); }
    void sondaQuePassa_data();
    void sondaQuePassa();
    void classesDeFalha_data();
    void classesDeFalha();
    void falhasReais();
    void arquivosDeSondaExistentesSobrevivem();
    void intrusoNoLugarDaSonda_data();
    void intrusoNoLugarDaSonda();
    void arquivoDeOutroUsuario_data();
    void arquivoDeOutroUsuario();
    void doisUsuariosAoMesmoTempo();
    void pastaVazia();
    void ajustaLocalCadastro_data();
    void ajustaLocalCadastro();
    void copiaFalhaDeixaRaiz();
    void caminhoDeRede_data();
    void caminhoDeRede();
    void unidadeDoCombo();
    void arquivoTemDados_data();
    void arquivoTemDados();
    void errosDoSistema_data();
    void errosDoSistema();
    void liberaPermissao_data();
    void liberaPermissao();
};

void TstTestaAcesso::sondaQuePassa_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("completa");
    // An empty list means that the probe must remove whatever it made.
    QTest::addColumn<QStringList>("ficam");   // files in the folder afterwards
    QTest::newRow("write probe") << "Gravar" << false << QStringList();
    QTest::newRow("full write probe") << "Gravar" << true << QStringList();
    QTest::newRow("read probe") << "Ler" << false << QStringList();
    // The register itself is the probe file here: in an empty folder it is created and must stay,
    // with size 0.
    QTest::newRow("full read probe keeps the register") << "Ler" << true << QStringList{"alunos.vpx"};
    // An unknown mode still counts as passed: the result is 0 and the folder stays empty.
    QTest::newRow("other mode probes nothing") << "Outro" << false << QStringList();
}

void TstTestaAcesso::sondaQuePassa()
{
    QFETCH(QString, modo);
    QFETCH(bool, completa);
    QFETCH(QStringList, ficam);
    AmbienteTeste env;
    const QString base = env.caminho(QStringLiteral("reg"));
    QDir().mkpath(base);
    QString pasta = base;   // without its trailing separator
    QCOMPARE(TestaAcesso(pasta, modo, completa), 0);
    // The probe hands back the folder with its separator added, which callers rely on when they
    // append a file name.
    QCOMPARE(pasta, base + QLatin1Char('/'));
    QCOMPARE(QDir(base).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), ficam);
    QVERIFY(env.s.mensagens.isEmpty());
    if (!ficam.isEmpty())
        QCOMPARE(QFileInfo(base + QStringLiteral("/alunos.vpx")).size(), 0);
}

// Each row injects one error number into one file operation. The result is -1 to give up, the
// error number itself to ask the caller for another try, and 0 when the failure does not matter.
void TstTestaAcesso::classesDeFalha_data()
{
    QTest::addColumn<int>("erro");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("modo");
    // The button the user presses; 0 queues no answer, for the rows whose box offers no choice or
    // that show none.
    QTest::addColumn<int>("resposta");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QString>("texto");   // %1 = the prepared folder; "" = no box
    QTest::addColumn<int>("botoes");
    QTest::addColumn<QString>("titulo");

    // The texts are compared whole, including their bare carriage returns and the spelling with or
    // without an accent, so they must be kept letter for letter.
    const QString t70 = QStringLiteral("Não foi possível gravar em %1\r\rVerifique se o disco está protegido contra "
                                       "gravação, ou se possui permissão para gravar no arquivo");
    const QString t75 = QStringLiteral("Não foi possivel gravar em %1\r\rSe for uma unidade ou local de rede, verifique "
                                       "em Compartilhamento->Permissões se está configurado para permitir gravar na "
                                       "unidade.");
    const QString t76 = QStringLiteral("Não foi possível gravar em %1\rCaminho não encontrado\r\rSe for um local de rede "
                                       "verifique se está disponível");
    // The table's column is a plain int, so the operations are converted here and turned back into
    // OpArquivo in the test.
    const int gravar = int(OpArquivo::Gravar), criar = int(OpArquivo::Criar), ler = int(OpArquivo::Ler),
              excluir = int(OpArquivo::Excluir);
    QTest::newRow("52 bad name") << 52 << criar << "Gravar" << 0 << -1
                                 << QStringLiteral("Não foi possível criar/acessar o arquivo na unidade %1") << 0
                                 << "Erro numero 52";
    // With OK the result is 70, not 0: the probe does not repeat by itself but leaves the new try
    // to its caller.
    QTest::newRow("70 OK tries again") << 70 << criar << "Gravar" << int(vbOK) << 70 << t70 << 1 << "";
    QTest::newRow("70 Cancel gives up") << 70 << excluir << "Gravar" << int(vbCancel) << -1 << t70 << 1 << "";
    QTest::newRow("71 OK tries again") << 71 << gravar << "Ler" << int(vbOK) << 71
                                       << QStringLiteral("Insira o disco no drive e clique em OK") << 1 << "";
    QTest::newRow("71 Cancel gives up") << 71 << ler << "Ler" << int(vbCancel) << -1
                                        << QStringLiteral("Insira o disco no drive e clique em OK") << 1 << "";
    QTest::newRow("75 read-only file") << 75 << criar << "Gravar" << 0 << -1 << t75 << 0 << "";
    QTest::newRow("76 path not found") << 76 << gravar << "Ler" << 0 << -1 << t76 << 0 << "Erro numero 76";
    // Error 61 shows nothing, yet the result is still -1, so a caller cannot take silence for
    // success.
    QTest::newRow("other error: silent give-up") << 61 << criar << "Gravar" << 0 << -1 << "" << 0 << "";
    // The same error 70 on a delete ends a write probe with a box, as in the Cancel row above, but
    // a read probe passes with 0.
    QTest::newRow("read probe ignores a failed delete") << 70 << excluir << "Ler" << 0 << 0 << "" << 0 << "";
}

void TstTestaAcesso::classesDeFalha()
{
    QFETCH(int, erro);
    QFETCH(int, op);
    QFETCH(QString, modo);
    QFETCH(int, resposta);
    QFETCH(int, resultado);
    QFETCH(QString, texto);
    QFETCH(int, botoes);
    QFETCH(QString, titulo);
    AmbienteTeste env;
    const QString base = env.caminho(QStringLiteral("reg"));
    QDir().mkpath(base);
    // The fault is set for the folder, not for a file in it, so the rows need not know which name
    // the probe uses.
    env.s.injetaFalha(OpArquivo(op), base, erro);
    if (resposta)
        env.s.respostasMsg.enqueue(resposta);
    QString pasta = base;
    QCOMPARE(TestaAcesso(pasta, modo, false), resultado);
    // The separator is expected on the failing paths too, not only when the probe passes.
    QCOMPARE(pasta, base + QLatin1Char('/'));
    if (texto.isEmpty()) {
        QVERIFY(env.s.mensagens.isEmpty());
        return;
    }
    QCOMPARE(env.s.mensagens.size(), 1);
    // The text is filled in after the call because the message names the folder with its
    // separator. A text without %1, like the one for 71, comes back from arg unchanged.
    QCOMPARE(env.s.mensagens[0].texto, texto.arg(pasta));
    QCOMPARE(env.s.mensagens[0].botoes, botoes);
    QCOMPARE(env.s.mensagens[0].titulo, titulo);
}

void TstTestaAcesso::falhasReais()
{
    // Errors of the real file system reach the same classes.
    AmbienteTeste env;
    // No fault is injected here: the missing folder itself has to end up as error 76.
    QString pasta = env.caminho(QStringLiteral("nao-existe"));
    QCOMPARE(TestaAcesso(pasta, QStringLiteral("Gravar"), false), -1);
    // value(0) gives an empty message when none was shown, so the comparison fails instead of
    // reading past the list.
    QCOMPARE(env.s.mensagens.value(0).titulo, QStringLiteral("Erro numero 76"));

    // A folder named like the probe file.
    env.s.mensagens.clear();
    // This makes reg and, inside it, a folder that occupies the write probe's file name.
    QDir().mkpath(env.caminho(QStringLiteral("reg/alunos.bak")));
    pasta = env.caminho(QStringLiteral("reg"));
    QCOMPARE(TestaAcesso(pasta, QStringLiteral("Gravar"), false), -1);
    // The unaccented "possivel" tells this text, the one for error 75, from those for 70 and 76,
    // which have the accent.
    QVERIFY(env.s.mensagens.value(0).texto.startsWith(QStringLiteral("Não foi possivel gravar em ")));
}

void TstTestaAcesso::arquivosDeSondaExistentesSobrevivem()
{
    // A user's file that happens to bear a probe's name is never emptied or deleted.
    AmbienteTeste env;
    env.grava(QStringLiteral("reg/alunos.bak"), "copia de seguranca\r\n");
    env.grava(QStringLiteral("reg/testevpx"), "meu arquivo");
    QString pasta = env.caminho(QStringLiteral("reg/"));
    QCOMPARE(TestaAcesso(pasta, QStringLiteral("Gravar"), true), 0);
    QCOMPARE(TestaAcesso(pasta, QStringLiteral("Ler"), false), 0);
    QCOMPARE(env.le(QStringLiteral("reg/alunos.bak")), QByteArray("copia de seguranca\r\n"));
    QCOMPARE(env.le(QStringLiteral("reg/testevpx")), QByteArray("meu arquivo"));
    // Still two files after three kinds of name use: whatever the probes made under other names is
    // gone.
    QCOMPARE(QDir(pasta).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // A failure on the existing file is still reported.
    env.s.injetaFalha(OpArquivo::Gravar, pasta + QStringLiteral("alunos.bak"), 75);
    QCOMPARE(TestaAcesso(pasta, QStringLiteral("Gravar"), false), -1);
    QCOMPARE(env.s.mensagens.size(), 1);
}

// Another user may plant a link or a FIFO under a probe's name in a shared register
// folder. The probe never opens or creates through it, never blocks on it, and passes
// it over like an existing probe file; the register itself is refused in that case.
void TstTestaAcesso::intrusoNoLugarDaSonda_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("completa");
    // What holds the probe's name: "ausente", a link to a missing name elsewhere;
    // "existente", a link to a file elsewhere; "fifo"; "arquivo", a file of the user's.
    QTest::addColumn<QString>("intruso");
    // Used with "arquivo" as the intruder: the user's own file sends the probe to a name beside
    // it, and there it meets a link as well.
    QTest::addColumn<QString>("aoLado");   // the same for the free names beside it, "" = nothing
    QTest::addColumn<int>("resultado");
    // The expected result changes only for the register. A probe file may take another name, but
    // the register has just one, so an intruder there means -1.
    const struct { const char *nome; const char *modo; bool completa; int resultado; } sondas[] = {
        {"write probe", "Gravar", false, 0},
        {"full write probe", "Gravar", true, 0},
        {"read probe", "Ler", false, 0},
        {"full read probe (the register)", "Ler", true, -1},
    };
    // Four probes with three intruders each make 12 rows; the two rows below bring the table to
    // 14.
    for (const auto &s : sondas)
        for (const char *intruso : {"ausente", "existente", "fifo"})
            QTest::addRow("%s, %s", s.nome, intruso) << s.modo << s.completa << intruso << "" << s.resultado;
    QTest::newRow("write probe, links on the free names") << "Gravar" << false << "arquivo" << "ausente" << 0;
    QTest::newRow("read probe, links on the free names") << "Ler" << false << "arquivo" << "ausente" << 0;
}

void TstTestaAcesso::intrusoNoLugarDaSonda()
{
    QFETCH(QString, modo);
    QFETCH(bool, completa);
    QFETCH(QString, intruso);
    QFETCH(QString, aoLado);
    QFETCH(int, resultado);
    AmbienteTeste env;
    const QString base = env.caminho(QStringLiteral("reg/"));
    QDir().mkpath(base);
    // Stands for a folder only root may write (a system folder).
    const QString fora = env.caminho(QStringLiteral("fora/"));
    env.grava(fora + QStringLiteral("existente"), "de outro usuario");
    // The name to occupy follows the probe: alunos.bak for writing, full or not, alunos.vpx for
    // the full read and testevpx for the plain read.
    const QString nome = modo == QLatin1String("Gravar") ? QStringLiteral("alunos.bak")
                         : completa                       ? QStringLiteral("alunos.vpx")
                                                          : QStringLiteral("testevpx");
    // The map keeps its keys sorted, which lets them be compared later with a folder listing
    // sorted by name. With process id 4321 and alunos.bak, the names beside it are
    // alunos.bak.4321.1 to alunos.bak.4321.3.
    QMap<QString, QString> plantados{{nome, intruso}};
    if (!aoLado.isEmpty())
        for (int i = 1; i <= 3; ++i)
            plantados.insert(nome + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid()) +
                                 QLatin1Char('.') + QString::number(i),
                             aoLado);
    // The two link kinds differ only in the target: fora/existente was written above, while
    // fora/ausente is never made, so that link dangles. Opening it for creation would make the
    // file outside the folder.
    for (auto p = plantados.cbegin(); p != plantados.cend(); ++p) {
        const QString c = base + p.key();
        if (p.value() == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(c).constData(), 0666), 0);
        else if (p.value() == QLatin1String("arquivo"))
            env.grava(c, "meu arquivo");
        else
            QVERIFY(QFile::link(fora + p.value(), c));
    }

    QString pasta = base;
    {
        // Opening a FIFO normally waits for someone at its other end. The guard's scope takes in
        // the probe alone and ends before the checks.
        const Prazo prazo(10);
        QCOMPARE(TestaAcesso(pasta, modo, completa), resultado);
    }
    if (resultado == 0) {
        QVERIFY(env.s.mensagens.isEmpty());
    } else {
        // Not a register this program may open: 75, as for a folder of that name.
        QCOMPARE(env.s.mensagens.size(), 1);
        QVERIFY(env.s.mensagens[0].texto.startsWith(QStringLiteral("Não foi possivel gravar em ")));
    }
    // Nothing made or changed outside the folder; the planted names are as they were and
    // no probe file is left beside them.
    QCOMPARE(QDir(fora).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"existente"});
    QCOMPARE(env.le(fora + QStringLiteral("existente")), QByteArray("de outro usuario"));
    // The System flag is needed: without it FIFOs and dangling links are left out of the listing.
    // Any extra name shows a probe file left behind, any absent one a planted name removed.
    QCOMPARE(QDir(base).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             plantados.keys());
    for (auto p = plantados.cbegin(); p != plantados.cend(); ++p) {
        // Both kinds of link must still be links, so neither may have been replaced by a regular
        // file.
        const mode_t tipo = p.value() == QLatin1String("fifo")      ? S_IFIFO
                            : p.value() == QLatin1String("arquivo") ? S_IFREG
                                                                    : S_IFLNK;
        QCOMPARE(tipoDe(base + p.key()), tipo);
        // Contents are read back only for a regular file; reading a FIFO could block, and the
        // target of the links was checked above.
        if (tipo == S_IFREG)
            QCOMPARE(env.le(base + p.key()), QByteArray("meu arquivo"));
    }
}

// In a folder open to everyone another user's file under a probe's name (his own probe
// at that moment, or one he left) is no failure of the folder: the probe takes a name of
// this user's own beside it and leaves the other user's file as it was.
void TstTestaAcesso::arquivoDeOutroUsuario_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("completa");
    // With 0600 the other user's file can be neither read nor written by the student; with 0644 it
    // can be read but not written. Neither may count as a fault of the folder.
    QTest::addColumn<int>("permissoes");
    QTest::newRow("testevpx 0600, read probe") << "testevpx" << "Ler" << false << 0600;
    QTest::newRow("testevpx 0644, read probe") << "testevpx" << "Ler" << false << 0644;
    QTest::newRow("alunos.bak 0600, full write probe") << "alunos.bak" << "Gravar" << true << 0600;
    QTest::newRow("alunos.bak 0644, write probe") << "alunos.bak" << "Gravar" << false << 0644;
}

void TstTestaAcesso::arquivoDeOutroUsuario()
{
    QFETCH(QString, nome);
    QFETCH(QString, modo);
    QFETCH(bool, completa);
    QFETCH(int, permissoes);
    AmbienteTeste env;
    const QString pasta = pastaCompartilhada(env);
    const QString alheio = pasta + nome;
    env.grava(alheio, "do intruso");
    // Giving a file to another user takes root privileges, so this test cannot pass without them.
    QCOMPARE(::chown(QFile::encodeName(alheio).constData(), kIntruso, kIntruso), 0);
    QCOMPARE(::chmod(QFile::encodeName(alheio).constData(), mode_t(permissoes)), 0);

    // The student gets only the group of his own number, so the file's group permissions do not
    // help him. Result and messages are both judged inside the lambda, which folds them into one
    // status, 0 for a pass.
    QCOMPARE(emFilhoComo(kAluno1, {gid_t(kAluno1)}, [&] {
                 QString p = pasta;
                 return TestaAcesso(p, modo, completa) == 0 && env.s.mensagens.isEmpty() ? 0 : 1;
             }),
             0);
    // Only the other user's file may remain, so the name the probe took beside it has to be gone
    // again.
    QCOMPARE(QDir(pasta).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{nome});
    QCOMPARE(env.le(alheio), QByteArray("do intruso"));
    struct stat st;
    QCOMPARE(::lstat(QFile::encodeName(alheio).constData(), &st), 0);
    QCOMPARE(st.st_uid, kIntruso);
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky,
    // so the whole mode must be unchanged.
    QCOMPARE(int(st.st_mode & 07777), permissoes);
}

// Two students start the program at once on the same shared folder: each one's probe
// files are, for a moment, another user's under the other one's probe names.
void TstTestaAcesso::doisUsuariosAoMesmoTempo()
{
    AmbienteTeste env;
    const QString pasta = pastaCompartilhada(env);
    // Each student makes 200 probes, 100 of each kind, which gives the two runs many chances to
    // meet on the same name.
    const auto aluno = [&](uid_t uid) { return comoUsuario(uid, {gid_t(uid)}, [&] { return sondas(env, pasta, 200); }); };
    // One status for each student; both must be 0, so neither may have failed or shown a message
    // because of the other.
    QCOMPARE(emFilhos({aluno(kAluno1), aluno(kAluno2)}), (std::vector<int>{0, 0}));
    QCOMPARE(QDir(pasta).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TstTestaAcesso::pastaVazia()
{
    // No folder is not a valid name: it must not turn into the root of the disk.
    AmbienteTeste env;
    QString pasta;
    QCOMPARE(TestaAcesso(pasta, QStringLiteral("Gravar"), true), -1);
    QCOMPARE(env.s.mensagens.value(0).titulo, QStringLiteral("Erro numero 52"));
    // The string stays empty: adding the usual separator would have turned it into "/".
    QCOMPARE(pasta, QString());
}

void TstTestaAcesso::ajustaLocalCadastro_data()
{
    QTest::addColumn<bool>("naRaiz");
    QTest::addColumn<bool>("nosDocumentos");
    QTest::addColumn<bool>("pastaEhRaiz");
    QTest::addColumn<QString>("esperado");   // "docs", "raiz"
    QTest::addColumn<bool>("raizFicaComArquivo");
    QTest::newRow("register only at the root: moved") << true << false << true << "docs" << false;
    // With a register in both places nothing is copied: the one at the root stays, and the one in
    // Documents keeps its own content.
    QTest::newRow("both: Documents wins, root untouched") << true << true << true << "docs" << true;
    QTest::newRow("neither: Documents") << false << false << true << "docs" << false;
    QTest::newRow("not the root: unchanged") << true << false << false << "outra" << true;
}

void TstTestaAcesso::ajustaLocalCadastro()
{
    QFETCH(bool, naRaiz);
    QFETCH(bool, nosDocumentos);
    QFETCH(bool, pastaEhRaiz);
    QFETCH(QString, esperado);
    QFETCH(bool, raizFicaComArquivo);
    AmbienteTeste env;
    // The scratch folder stands for the drive that holds the Documents folder.
    const QString raiz = env.caminho(QStringLiteral("disco/"));
    const QString docs = raiz + QStringLiteral("home/Documentos/");
    QDir().mkpath(docs);
    QDir().mkpath(raiz + QStringLiteral("outra"));
    // Given without its trailing slash, while the folder expected back has one, so the separator
    // has to be added on the way.
    env.s.documentos = docs.chopped(1);
    defineRaizUnidade([raiz](const QString &c) { return c.startsWith(raiz) ? raiz : QStringLiteral("/"); });
    const QByteArray dados = "[lista]\r\n1=Ana(*)3(*)130(*)95(*)\r\n";
    if (naRaiz)
        env.grava(raiz + QStringLiteral("alunos.vpx"), dados);
    if (nosDocumentos)
        env.grava(docs + QStringLiteral("alunos.vpx"), "[lista]\r\n");

    // The root also comes without its slash and must still be recognised as the root.
    QString pasta = pastaEhRaiz ? raiz.chopped(1) : raiz + QStringLiteral("outra");
    // The plain read probe is enough to trigger the choice of folder, and it makes no register
    // that could disturb the checks below.
    QCOMPARE(TestaAcesso(pasta, QStringLiteral("Ler"), false), 0);
    const QString alvo = esperado == QLatin1String("docs") ? docs : raiz + esperado + QLatin1Char('/');
    QCOMPARE(pasta, alvo);
    QCOMPARE(QFile::exists(raiz + QStringLiteral("alunos.vpx")), raizFicaComArquivo);
    // Only this combination moves a register, and it must arrive byte for byte.
    if (naRaiz && !nosDocumentos && pastaEhRaiz)
        QCOMPARE(env.le(docs + QStringLiteral("alunos.vpx")), dados);
    // The two registers have different content, so an overwrite by the one from the root would
    // show here.
    if (nosDocumentos)
        QCOMPARE(env.le(docs + QStringLiteral("alunos.vpx")), QByteArray("[lista]\r\n"));
}

void TstTestaAcesso::copiaFalhaDeixaRaiz()
{
    AmbienteTeste env;
    const QString raiz = env.caminho(QStringLiteral("disco/"));
    const QString docs = raiz + QStringLiteral("Documentos/");
    QDir().mkpath(docs);
    env.s.documentos = docs;
    defineRaizUnidade([raiz](const QString &) { return raiz; });
    env.grava(raiz + QStringLiteral("alunos.vpx"), "[lista]\r\n");
    // The fault hits the writing of the copy. The original may go only after a complete copy
    // exists, so the root must be returned, its register kept and no partial file left in
    // Documents.
    env.s.injetaFalha(OpArquivo::Gravar, docs + QStringLiteral("alunos.vpx"), ErroPermissao);
    QCOMPARE(AjustaLocalCadastro(raiz), raiz);
    QCOMPARE(env.le(raiz + QStringLiteral("alunos.vpx")), QByteArray("[lista]\r\n"));
    QVERIFY(!QFile::exists(docs + QStringLiteral("alunos.vpx")));
    // A Documents folder that does not exist leaves every folder as it is.
    env.s.documentos = raiz + QStringLiteral("sumiu");
    QCOMPARE(AjustaLocalCadastro(raiz), raiz);
}

void TstTestaAcesso::caminhoDeRede_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("rede");
    // The leading double separator decides by itself: the reported type is the local ext4 and the
    // answer is still true.
    QTest::newRow("share name, no question asked") << "//servidor/alunos" << "ext4" << true;
    QTest::newRow("share name typed the other way") << "\\\\servidor\\alunos" << "ext4" << true;
    QTest::newRow("nfs") << "/mnt/escola" << "nfs4" << true;
    QTest::newRow("cifs") << "/mnt/escola/sub" << "cifs" << true;
    // FUSE carries both network and local file systems, so the whole type counts: fuse.sshfs is a
    // network one, the fuseblk below is not.
    QTest::newRow("sshfs") << "/mnt/escola" << "fuse.sshfs" << true;
    QTest::newRow("case of the type") << "/mnt/escola" << "NFS" << true;
    QTest::newRow("local disk") << "/" << "ext4" << false;
    QTest::newRow("local fuse") << "/mnt/x" << "fuseblk" << false;
    // For a relative or empty path the answer is false even though the reported type is nfs.
    QTest::newRow("relative") << "escola" << "nfs" << false;
    QTest::newRow("empty") << "" << "nfs" << false;
}

void TstTestaAcesso::caminhoDeRede()
{
    QFETCH(QString, caminho);
    QFETCH(QString, tipo);
    QFETCH(bool, rede);
    ServicosTeste &s = instalaServicosTeste();
    // The type comes from the test services, so no share has to be mounted and the paths need not
    // exist.
    s.tipoFs = tipo;
    QCOMPARE(CaminhoDeRede(caminho), rede);
}

void TstTestaAcesso::unidadeDoCombo()
{
    AmbienteTeste env;
    const QString raiz = env.caminho(QStringLiteral("disco/"));
    QDir().mkpath(raiz + QStringLiteral("Documentos"));
    env.s.documentos = raiz + QStringLiteral("Documentos");
    defineRaizUnidade([raiz](const QString &) { return raiz; });
    const QString entrada = QStringLiteral("Pendrive (/media/pen)");
    // The numbers count characters from the end of the entry, then from the start of what is left:
    // the last 11 of "Pendrive (/media/pen)" are "/media/pen)", and the first 10 of those are
    // "/media/pen". The separator is then added.
    QCOMPARE(UnidadeDoCombo(entrada, 11, 10), QStringLiteral("/media/pen/"));
    // The drive of the Documents folder gives the Documents folder.
    QCOMPARE(UnidadeDoCombo(QStringLiteral("Disco (") + raiz.chopped(1) + QLatin1Char(')'),
                            int(raiz.size()), int(raiz.size() - 1)),
             raiz + QStringLiteral("Documentos/"));
    // A negative count, as for an entry without a path, falls back to "/".
    QCOMPARE(UnidadeDoCombo(entrada, -1, 5), QStringLiteral("/"));
}

void TstTestaAcesso::arquivoTemDados_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<bool>("existe");
    QTest::addColumn<bool>("temDados");
    // Missing and empty have the same content column; existe alone tells them apart, and both
    // answer false.
    QTest::newRow("missing") << QByteArray() << false << false;
    QTest::newRow("empty") << QByteArray() << true << false;
    // Carriage returns and line feeds in any mix are not data, whereas the single blank two rows
    // below is.
    QTest::newRow("only line ends") << QByteArray("\r\n\r\n\n\r") << true << false;
    QTest::newRow("one line") << QByteArray("\r\nAna(*)1(*)100(*)90(*)") << true << true;
    QTest::newRow("a blank is data") << QByteArray(" \r\n") << true << true;
}

void TstTestaAcesso::arquivoTemDados()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, existe);
    QFETCH(bool, temDados);
    AmbienteTeste env;
    if (existe)
        env.grava(QStringLiteral("alunos"), conteudo);
    QCOMPARE(ArquivoTemDados(env.caminho(QStringLiteral("alunos"))), temDados);
}

void TstTestaAcesso::errosDoSistema_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<bool>("arquivoExiste");   // the file is there, in a folder that may be written
    QTest::addColumn<QString>("tipoFs");
    QTest::addColumn<int>("classe");
    // The error code alone does not settle the class. EROFS is 70 on a local disk but 75 on nfs4,
    // and EACCES is 70 unless the file exists in a writable folder or lies on a share, when it is
    // 75.
    QTest::newRow("read-only file system: write-protected") << EROFS << false << "ext4" << 70;
    QTest::newRow("no permission") << EACCES << false << "ext4" << 70;
    QTest::newRow("read-only file in a writable folder") << EACCES << true << "ext4" << 75;
    QTest::newRow("share refuses the write") << EACCES << false << "cifs" << 75;
    QTest::newRow("read-only share") << EROFS << false << "nfs4" << 75;
    QTest::newRow("no medium") << ENOMEDIUM << false << "ext4" << 71;
    QTest::newRow("folder of that name") << EISDIR << false << "ext4" << 75;
    QTest::newRow("no such path") << ENOENT << false << "ext4" << 76;
    QTest::newRow("network gone") << EHOSTUNREACH << false << "nfs" << 76;
    QTest::newRow("name too long") << ENAMETOOLONG << false << "ext4" << 52;
    // Gives 61, the number for which the probe gives up without a message.
    QTest::newRow("disk full is no class of the test") << ENOSPC << false << "ext4" << 61;
}

void TstTestaAcesso::errosDoSistema()
{
    QFETCH(int, codigo);
    QFETCH(bool, arquivoExiste);
    QFETCH(QString, tipoFs);
    QFETCH(int, classe);
    AmbienteTeste env;
    env.s.tipoFs = tipoFs;
    if (arquivoExiste)
        env.grava(QStringLiteral("reg/alunos.bak"), "x");
    // When the file is not to exist its folder is missing too, so the class cannot come from a
    // writable folder around it.
    const QString arquivo = env.caminho(arquivoExiste ? QStringLiteral("reg/alunos.bak") : QStringLiteral("nao-existe/x"));
    QCOMPARE(ErroDoSistema(codigo, arquivo), classe);
}

void TstTestaAcesso::liberaPermissao_data()
{
    QTest::addColumn<bool>("existe");
    QTest::addColumn<bool>("recusada");     // the system refuses the change of permissions
    QTest::addColumn<bool>("abertoATodos");
    QTest::addColumn<bool>("vinculo");   // a link to a private file in the register's place
    QTest::newRow("read and write for everyone") << true << false << true << false;
    // A refusal is silent, unlike in the probe: the file keeps its permissions and no message
    // appears.
    QTest::newRow("refused: nothing said") << true << true << false << false;
    QTest::newRow("missing file: nothing made") << false << false << false << false;
    QTest::newRow("link: neither it nor its target opened") << true << false << false << true;
}

void TstTestaAcesso::liberaPermissao()
{
    QFETCH(bool, existe);
    QFETCH(bool, recusada);
    QFETCH(bool, abertoATodos);
    QFETCH(bool, vinculo);
    AmbienteTeste env;
    const QString arquivo = env.caminho(QStringLiteral("reg/alunos.vpx"));
    // The file that holds the content: the register itself, or the private file when the
    // register's name is a link to it.
    const QString real = vinculo ? env.caminho(QStringLiteral("privado")) : arquivo;
    QDir().mkpath(env.caminho(QStringLiteral("reg")));
    if (existe) {
        env.grava(real, "[lista]\r\n");
        // Starts from owner-only access, so any right for group or others found later was given by
        // the call under test.
        QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (vinculo)
        QVERIFY(QFile::link(real, arquivo));
    if (recusada)
        env.s.injetaFalha(OpArquivo::Permissao, arquivo, ErroPermissao);

    LiberaPermissao(arquivo);
    QVERIFY(env.s.mensagens.isEmpty());
    // This follows a link, so the link row counts as existing through its target; for a missing
    // file it proves that none was created.
    QCOMPARE(QFileInfo::exists(arquivo), existe);
    if (!existe)
        return;
    const auto todos = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                       QFileDevice::WriteOther;
    // All four bits must be there for true, while false needs only one of them to be absent.
    // Permissions are read through a link, so the link row tests the private target.
    QCOMPARE((QFile::permissions(arquivo) & todos) == todos, abertoATodos);
    QCOMPARE(env.le(arquivo), QByteArray("[lista]\r\n"));
}

QTEST_MAIN(TstTestaAcesso)
#include "tst_testaacesso.moc"
