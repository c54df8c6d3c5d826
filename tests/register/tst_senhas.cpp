// The administrator password (set, restrictions, removal) through the options, password
// and restrictions windows; what survives the settings file; the student's own password.
#include "fixturainicio.h"
#include "register/acesso.h"
#include "register/cadastro.h"
#include "register/frmalterarsenha.h"
#include "register/frmconfigsenha.h"
#include "register/frmopc.h"
#include "register/frmsenhauser.h"
#include "shell/codifica.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {
QString leConfig(const char *chave) { return LeConfig(QStringLiteral("Config"), QLatin1String(chave), QString()); }

// A handler for FrmAlterarSenha: types the password twice and presses OK.
std::function<void(QDialog *)> novaSenha(const QString &senha)
{
    return [senha](QDialog *d) {
        auto *f = como<FrmAlterarSenha>(d);
        f->Text1->setText(senha);
        f->Text2->setText(senha);
        f->Command1_Click();
    };
}

// The prompt in administrator mode, as a restarted program shows it.
bool promptAceita(const QString &senha)
{
    resetGlobais();
    G().SenhaEsperada = QString::fromLatin1(SENHA_ADMINISTRADOR);
    FrmSenha f;
    f.Text1->setText(senha);
    f.Image1_Click();
    return G().SenhaOk;
}

// A password of 4 to 12 characters, letters but where its plain stored form must hold
// a given character at a given place (counted from the end when negative); "" when no
// Windows-1252 character gives it.
QString senhaComForma(std::initializer_list<std::pair<int, QChar>> lugares)
{
    for (int tamanho = 4; tamanho <= 12; ++tamanho) {
        QString s = QStringLiteral("abcdefghijkl").left(tamanho);
        bool achou = true;
        for (const auto &[k, c] : lugares) {
            const int i = k < 0 ? tamanho + k : k;
            int codigo = 32;
            for (; codigo < 256; ++codigo) {
                if (codigo >= 127 && codigo < 160)
                    continue;
                s[i] = cp1252::decodeChar(uchar(codigo));
                if (CifraTexto(s, codifica::chaveAdministrador()).at(i) == c)
                    break;
            }
            achou = achou && codigo < 256;
        }
        if (achou)
            return s;
    }
    return QString();
}
const char *const kRestricoes[] = {"SMOP1", "SMOP2", "SMOP3", "SMOP4"};

QList<QCheckBox *> caixasDe(const FrmConfigSenha &f) { return {f.Check1, f.Check2, f.Check3, f.Check4}; }

// The double, whose write of the settings file fails once: the first time quando() holds.
struct ConfigFalhaUmaVez : ServicosTeste {
    std::function<bool()> quando;
    int falhaArquivo(OpArquivo op, const QString &caminho) override
    {
        if (op == OpArquivo::Gravar && caminho == ArquivoConfig() && quando && quando()) {
            quando = nullptr;
            return ErroPermissao;
        }
        return ServicosTeste::falhaArquivo(op, caminho);
    }
};
} // namespace

class TstSenhas : public QObject {
    Q_OBJECT
private slots:
    void vidaDaSenhaAdministrador();
    void senhaSobreviveAoArquivo_data();
    void senhaSobreviveAoArquivo();
    void alterarSenhaRecusa_data();
    void alterarSenhaRecusa();
    void senhaNaoGravadaNaoPareceConfigurada();
    void cadaCaixaSuaRestricao_data();
    void cadaCaixaSuaRestricao();
    void restricaoNaoGravada_data();
    void restricaoNaoGravada();
    void senhaDoAluno_data();
    void senhaDoAluno();
    void senhaDoAlunoDigitadaAoAbrir();
    void senhaDasOpcoesGuardaAExclusao();
};

void TstSenhas::vidaDaSenhaAdministrador()
{
    AmbienteTeste env;
    auto abreOpcoes = [&](std::initializer_list<std::function<void(QDialog *)>> janelas) {
        auto opc = std::make_unique<FrmOPC>();
        for (const auto &j : janelas)
            env.s.acoesJanela.enqueue(j);
        env.s.janelasAbertas.clear();
        opc->Label1_Click();
        return opc;
    };

    // None: the caption offers to set one; cancelling opens no restrictions window.
    auto opc = abreOpcoes({[](QDialog *d) { como<FrmAlterarSenha>(d)->Command2_Click(); }});
    QCOMPARE(opc->Label1->text(), QStringLiteral("Cadastrar senha"));
    QCOMPARE(env.s.janelasAbertas, QStringList{QStringLiteral("FrmAlterarSenha")});
    QVERIFY(SenhaAdministrador().isEmpty());

    // Set: a fresh install shows all four restricted; "Cadastrar Alunos" is freed, and
    // the maintenance box cannot be cleared.
    QString captionDuranteRestricoes;
    opc = abreOpcoes({novaSenha(QStringLiteral("mestre")), [&](QDialog *d) {
                          auto *c = como<FrmConfigSenha>(d);
                          captionDuranteRestricoes = qobject_cast<FrmOPC *>(d->parentWidget())->Label1->text();
                          QVERIFY(c->Check1->isChecked() && c->Check2->isChecked() && c->Check3->isChecked() &&
                                  c->Check4->isChecked());
                          c->Check1->click();
                          c->Check3->click();
                          QVERIFY(c->Check3->isChecked());
                          c->Image4_Click();
                      }});
    QCOMPARE(captionDuranteRestricoes, QStringLiteral("Configurar senha"));
    QCOMPARE(opc->Label1->text(), QStringLiteral("Configurar senha"));
    QCOMPARE(leConfig("SMOP1"), MarcaLivre(QStringLiteral("SMOP1")));
    for (const char *k : {"SMOP2", "SMOP3", "SMOP4"})
        QCOMPARE(leConfig(k), QString());
    QCOMPARE(int(SenhaDaAcao(QStringLiteral("SMOP1"), nullptr)), int(SenhaPedida::Nenhuma));
    QCOMPARE(int(SenhaDaAcao(QStringLiteral("SMOP2"), nullptr)), int(SenhaPedida::Administrador));

    // A new options window reads the password anew: its caption, then the prompt first.
    opc = std::make_unique<FrmOPC>();
    QCOMPARE(opc->Label1->text(), QStringLiteral("Configurar Senha"));
    env.s.acoesJanela.enqueue(digitaSenha(QStringLiteral("errada")));
    env.s.janelasAbertas.clear();
    opc->Label1_Click();
    QCOMPARE(env.s.janelasAbertas, QStringList{QStringLiteral("FrmSenha")});

    // Removed: the question with the critical icon, the message, the caption back; the
    // restrictions are not written.
    env.s.respostasMsg.enqueue(vbYes);
    opc = abreOpcoes({digitaSenha(QStringLiteral("mestre")), [](QDialog *d) {
                          auto *c = como<FrmConfigSenha>(d);
                          c->Check2->click();   // not applied: the removal closes without writing
                          c->Image2_Click();
                          QVERIFY(!c->isVisible());
                      }});
    QCOMPARE(env.s.mensagens.at(env.s.mensagens.size() - 2).botoes, int(vbYesNo | vbCritical));
    QCOMPARE(env.s.ultimaMensagem(), QStringLiteral("A senha foi retirada com sucesso"));
    QVERIFY(SenhaAdministrador().isEmpty());
    QCOMPARE(opc->Label1->text(), QStringLiteral("Cadastrar senha"));
    QCOMPARE(leConfig("SMOP2"), QString());

    // Set again: the restrictions are as before the removal.
    opc = abreOpcoes({novaSenha(QStringLiteral("outra1")), [](QDialog *d) {
                          auto *c = como<FrmConfigSenha>(d);
                          QVERIFY(!c->Check1->isChecked());
                          QVERIFY(c->Check2->isChecked() && c->Check3->isChecked() && c->Check4->isChecked());
                          c->Image4_Click();
                      }});
    QVERIFY(promptAceita(QStringLiteral("outra1")));
    QVERIFY(!promptAceita(QStringLiteral("mestre")));
}

void TstSenhas::senhaSobreviveAoArquivo_data()
{
    QTest::addColumn<QString>("senha");
    QTest::newRow("blanks at both ends") << QStringLiteral("  mestre  ");
    QTest::newRow("double quote") << QStringLiteral("me\"stre");
    QTest::newRow("enclosed in quotes") << QStringLiteral("\"abcd\"");
    QTest::newRow("equals sign") << QStringLiteral("a=b=c");
    QTest::newRow("semicolon") << QStringLiteral(";abcd");
    QTest::newRow("bracket") << QStringLiteral("[abcd]");
    QTest::newRow("c cedilla") << QStringLiteral("maçã1");
    QTest::newRow("12 characters") << QStringLiteral("abcdefghijkl");
    // Passwords whose plain stored form the file would break or trim.
    QTest::newRow("stored form with a line feed") << senhaComForma({{2, QChar(10)}});
    QTest::newRow("stored form with a carriage return") << senhaComForma({{3, QChar(13)}});
    QTest::newRow("stored form ending with a blank") << senhaComForma({{-1, QChar(32)}});
    QTest::newRow("stored form in quotes") << senhaComForma({{0, QChar(34)}, {-1, QChar(34)}});
}

void TstSenhas::senhaSobreviveAoArquivo()
{
    QFETCH(QString, senha);
    QVERIFY(senha.size() >= 4 && senha.size() <= 12);
    AmbienteTeste env;
    env.s.acoesJanela.enqueue(novaSenha(senha));
    svc().mostrarModal(new FrmAlterarSenha);
    QVERIFY(env.s.ultimaMensagem().startsWith(QStringLiteral("Senha configurada com sucesso")));
    QVERIFY(!SenhaAdministrador().isEmpty());

    QVERIFY(promptAceita(senha));
    QVERIFY(!promptAceita(senha.left(senha.size() - 1)));
    QVERIFY(!promptAceita(senha.left(senha.size() - 1) + (senha.endsWith(QLatin1Char('x')) ? u'y' : u'x')));
}

void TstSenhas::alterarSenhaRecusa_data()
{
    QTest::addColumn<QString>("primeira");
    QTest::addColumn<QString>("segunda");
    QTest::addColumn<QString>("mensagem");
    const QString curta = QStringLiteral("A senha deve ter no mínimo 4 caracteres");
    QTest::newRow("3 characters") << "abc" << "abc" << curta;
    QTest::newRow("short and different: length first") << "ab" << "xy" << curta;
    QTest::newRow("confirmation differs") << "abcd" << "abce" << QStringLiteral("A senha e a confirmação da senha não conferem");
    QTest::newRow("confirmation differs in case") << "abcd" << "ABCD" << QStringLiteral("A senha e a confirmação da senha não conferem");
}

void TstSenhas::alterarSenhaRecusa()
{
    QFETCH(QString, primeira);
    QFETCH(QString, segunda);
    QFETCH(QString, mensagem);
    AmbienteTeste env;
    FrmAlterarSenha f;
    f.show();
    f.Text1->setText(primeira);
    f.Text2->setText(segunda);
    f.Command1_Click();
    QCOMPARE(env.s.ultimaMensagem(), mensagem);
    QVERIFY(f.isVisible());
    QVERIFY(f.Text1->text().isEmpty() && f.Text2->text().isEmpty());
    QVERIFY(SenhaAdministrador().isEmpty());
    // Four characters are enough.
    f.Text1->setText(QStringLiteral("abcd"));
    f.Text2->setText(QStringLiteral("abcd"));
    f.Command1_Click();
    QVERIFY(!f.isVisible());
    QCOMPARE(env.s.ultimaMensagem(),
             QStringLiteral("Senha configurada com sucesso\r\rATENÇÃO\r\rAnote sua nova senha em lugar seguro."));
}

void TstSenhas::senhaNaoGravadaNaoPareceConfigurada()
{
    AmbienteTeste env;
    GravaSenhaAdministrador(QStringLiteral("mestre"));
    env.s.injetaFalha(OpArquivo::Gravar, ArquivoConfig(), ErroPermissao);

    // Neither a new password nor the removal claims success when nothing was written.
    FrmAlterarSenha a;
    a.show();
    a.Text1->setText(QStringLiteral("outra1"));
    a.Text2->setText(QStringLiteral("outra1"));
    a.Command1_Click();
    QCOMPARE(env.s.ultimaMensagem(), kSenhaNaoGravada);
    QVERIFY(a.isVisible());

    env.s.respostasMsg.enqueue(vbYes);
    FrmConfigSenha c;
    c.show();
    c.Image2_Click();
    QCOMPARE(env.s.ultimaMensagem(), kSenhaNaoGravada);
    QVERIFY(c.isVisible());
    QVERIFY(promptAceita(QStringLiteral("mestre")));
}

void TstSenhas::cadaCaixaSuaRestricao_data()
{
    QTest::addColumn<int>("caixa");
    QTest::newRow("Cadastrar Alunos") << 1;
    QTest::newRow("Excluir Alunos") << 2;
    QTest::newRow("Acessar manutenção do cadastro") << 3;
    QTest::newRow("Alterar Perfil do usuário") << 4;
}

// Each box shows and writes its own key, and only it: one key restricted ticks one box;
// one box ticked restricts one key, the others get their free markers.
void TstSenhas::cadaCaixaSuaRestricao()
{
    QFETCH(int, caixa);
    AmbienteTeste env;
    const auto grava = [](int restrita) {
        for (int k = 1; k <= 4; ++k) {
            const QString chave = QLatin1String(kRestricoes[k - 1]);
            GravaConfig(QStringLiteral("Config"), chave, k == restrita ? QString() : MarcaLivre(chave));
        }
    };
    grava(caixa);
    {
        FrmConfigSenha f;
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(caixasDe(f).at(k - 1)->isChecked(), k == caixa);
    }

    grava(0);
    FrmConfigSenha f;
    f.show();
    caixasDe(f).at(caixa - 1)->click();
    f.Image4->click();
    QVERIFY(!f.isVisible());
    for (int k = 1; k <= 4; ++k)
        QCOMPARE(leConfig(kRestricoes[k - 1]), k == caixa ? QString() : MarcaLivre(QLatin1String(kRestricoes[k - 1])));
}

void TstSenhas::restricaoNaoGravada_data()
{
    QTest::addColumn<int>("chave");   // the key whose write fails, 0 to 3
    for (int k = 0; k < 4; ++k)
        QTest::newRow(kRestricoes[k]) << k;
}

// A restriction that could not be written is reported and the window stays open, whichever
// of the four it is; OK again stores it and closes.
void TstSenhas::restricaoNaoGravada()
{
    QFETCH(int, chave);
    AmbienteTeste env;
    auto *s = new ConfigFalhaUmaVez;
    static_cast<ServicosTeste &>(*s) = env.s;
    const auto anterior = instalaServicos(std::unique_ptr<Servicos>(s));
    // Every key changes: the three restricted boxes are cleared, the free maintenance box
    // is ticked.
    QString velho[4], novo[4];
    for (int k = 0; k < 4; ++k) {
        const QString marca = MarcaLivre(QLatin1String(kRestricoes[k]));
        velho[k] = k == 2 ? marca : QString();
        novo[k] = k == 2 ? QString() : marca;
        GravaConfig(QStringLiteral("Config"), QLatin1String(kRestricoes[k]), velho[k]);
    }
    // The write that fails is the one of the key: those before it are stored, it is not.
    s->quando = [&] {
        for (int k = 0; k < chave; ++k)
            if (leConfig(kRestricoes[k]) != novo[k])
                return false;
        return leConfig(kRestricoes[chave]) == velho[chave];
    };

    FrmConfigSenha f;
    f.show();
    for (QCheckBox *c : caixasDe(f))
        c->click();
    f.Image4->click();
    QVERIFY(!s->quando);
    QCOMPARE(s->mensagens.size(), 1);
    QCOMPARE(s->ultimaMensagem(), kRestricoesNaoGravadas);
    QVERIFY(f.isVisible());
    for (int k = 0; k < 4; ++k)
        QCOMPARE(leConfig(kRestricoes[k]), k == chave ? velho[k] : novo[k]);

    f.Image4->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(s->mensagens.size(), 1);
    for (int k = 0; k < 4; ++k)
        QCOMPARE(leConfig(kRestricoes[k]), novo[k]);
}

void TstSenhas::senhaDoAluno_data()
{
    QTest::addColumn<QString>("digitada");
    QTest::addColumn<QString>("como");       // "ok", "enter", "esc", "cancelar"
    QTest::addColumn<bool>("recusada");      // "Existem caracteres inválidos na sua senha"
    QTest::addColumn<QString>("gravada");    // the password in the file afterwards, plain
    QTest::newRow("OK sets it") << "novo12" << "ok" << false << "novo12";
    QTest::newRow("Enter sets it") << "novo12" << "enter" << false << "novo12";
    QTest::newRow("an empty box removes it") << "" << "ok" << false << "";
    QTest::newRow("Esc changes nothing") << "novo12" << "esc" << false << "gato";
    QTest::newRow("Cancel changes nothing") << "novo12" << "cancelar" << false << "gato";
    QTest::newRow("dollar sign refused") << "ab$cd" << "ok" << true << "gato";
    QTest::newRow("c cedilla refused") << "maçã" << "ok" << true << "gato";
    QTest::newRow("circumflex refused") << "vovô" << "enter" << true << "gato";
}

void TstSenhas::senhaDoAluno()
{
    QFETCH(QString, digitada);
    QFETCH(QString, como);
    QFETCH(bool, recusada);
    QFETCH(QString, gravada);
    TelaInicio t;
    const QString antes = QStringLiteral("[lista]\r\n") +
                          linhaAluno(QStringLiteral("7"), QStringLiteral("  Ana  "), 3, 130, 95,
                                     CodificaTexto(QStringLiteral("gato"), false)) +
                          QStringLiteral("\r\n");
    t.env.grava(t.arquivo(), cp1252::encode(antes));
    G().PastaCadastro = t.pasta;
    QCOMPARE(CarregaCadastro(G().PastaCadastro).alunosLidos, 1);
    G().AlunoAtual = 1;

    FrmSenhaUser f;
    f.show();
    QCOMPARE(f.Text1->text(), QStringLiteral("  Ana  "));
    QVERIFY(f.Text1->isReadOnly());
    QCOMPARE(f.Text2->text(), QStringLiteral("gato"));
    f.Text2->setText(digitada);
    if (como == QLatin1String("ok"))
        f.Image2->click();
    else if (como == QLatin1String("cancelar"))
        f.Image1->click();
    else
        QTest::keyClick(f.Text2, como == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Escape);

    QCOMPARE(f.isVisible(), recusada);
    QCOMPARE(t.env.s.ultimaMensagem(),
             recusada ? QStringLiteral("Existem caracteres inválidos na sua senha") : QString());
    const bool mudou = !recusada && (como == QLatin1String("ok") || como == QLatin1String("enter"));
    const QString esperado = mudou ? QStringLiteral("[lista]\r\n") +
                                         linhaAluno(QStringLiteral("7"), QStringLiteral("Ana"), 3, 130, 95,
                                                    CodificaTexto(gravada, false)) +
                                         QStringLiteral("\r\n")
                                   : antes;
    QCOMPARE(t.texto(), esperado);
    QCOMPARE(CodificaTexto(G().Alunos.at(1).Senha, true), gravada);
}

// The window opens with the keyboard in the password box, not in the locked name: a
// password typed at once is kept.
void TstSenhas::senhaDoAlunoDigitadaAoAbrir()
{
    TelaInicio t;
    t.abre({linhaAluno(QStringLiteral("7"), QStringLiteral("Ana"))});
    G().AlunoAtual = 1;
    FrmSenhaUser f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(QApplication::focusWidget(), f.Text2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("novo12"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!f.isVisible());
    QCOMPARE(t.texto(), QStringLiteral("[lista]\r\n") +
                            linhaAluno(QStringLiteral("7"), QStringLiteral("Ana"), 0, 130, 95,
                                       CodificaTexto(QStringLiteral("novo12"), false)) +
                            QStringLiteral("\r\n"));
}

void TstSenhas::senhaDasOpcoesGuardaAExclusao()
{
    TelaInicio t;
    FrmInicio &f = t.abre({linhaAluno(QStringLiteral("1"), QStringLiteral("Ana")),
                           linhaAluno(QStringLiteral("2"), QStringLiteral("Rui"))});
    // Deleting is free before: no password at all.
    f.List1->defineLinha(1);
    f.findChild<QAbstractButton *>(QStringLiteral("Image7_5"))->click();
    QCOMPARE(itensDe(f.List1), QStringList{QStringLiteral("Ana")});
    QVERIFY(t.env.s.janelasAbertas.isEmpty());

    // The menu's options: the password is set there, the restrictions kept as they are.
    auto opcoes = [&](QDialog *d) {
        auto *o = como<FrmOPC>(d);
        t.env.s.acoesJanela.enqueue(novaSenha(QStringLiteral("mestre")));
        t.env.s.acoesJanela.enqueue([](QDialog *c) { como<FrmConfigSenha>(c)->Image4->click(); });
        QTest::mouseClick(o->Label1, Qt::LeftButton);
        o->Command1->click();
    };
    t.env.s.acoesJanela.enqueue(opcoes);
    f.findChild<QAbstractButton *>(QStringLiteral("Image7_2"))->click();
    QCOMPARE(t.env.s.janelasAbertas, (QStringList{QStringLiteral("FrmOPC"), QStringLiteral("FrmAlterarSenha"),
                                                  QStringLiteral("FrmConfigSenha")}));

    // Now deleting asks the administrator password: a wrong one keeps the student.
    QStringList modos;
    t.env.s.acoesJanela.enqueue(digitaSenha(QStringLiteral("errada"), &modos));
    f.List1->defineLinha(0);
    f.findChild<QAbstractButton *>(QStringLiteral("Image7_5"))->click();
    QCOMPARE(modos, QStringList{QStringLiteral("Administrador")});
    QCOMPARE(itensDe(f.List1), QStringList{QStringLiteral("Ana")});
    QCOMPARE(t.env.s.ultimaMensagem(), QStringLiteral("Senha incorreta !"));
    t.env.s.acoesJanela.enqueue(digitaSenha(QStringLiteral("mestre")));
    f.findChild<QAbstractButton *>(QStringLiteral("Image7_5"))->click();
    QCOMPARE(f.List1->count(), 0);
}

QTEST_MAIN(TstSenhas)
#include "tst_senhas.moc"
