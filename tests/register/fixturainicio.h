#pragma once
// A start screen over a scratch register, shared by the start-screen tests.
#include "lessons/fundos.h"
#include "register/frminicio.h"
#include "register/frmmanutcadastro.h"
#include "register/frmopc.h"
#include "register/frmsenha.h"
#include "register/frmsenhauser.h"
#include "shell/janelas.h"
#include "shell/config.h"
#include "shell/cp1252.h"
#include "shell/globais.h"
#include "shell/twips.h"
#include "testsupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>
#include <functional>
#include <memory>

// One register line: key=name(*)lesson(*)speed(*)precision(*)password.
inline QString linhaAluno(const QString &codigo, const QString &nome, int licao = 0, int vel = 130, int prec = 95,
                          const QString &senha = {})
{
    return codigo + QLatin1Char('=') + nome + QStringLiteral("(*)") + QString::number(licao) + QStringLiteral("(*)") +
           QString::number(vel) + QStringLiteral("(*)") + QString::number(prec) + QStringLiteral("(*)") + senha;
}

// The window a handler got, as the class it must be.
template <typename T> T *como(QDialog *d)
{
    auto *t = qobject_cast<T *>(d);
    if (!t)
        qFatal("expected %s, got %s", T::staticMetaObject.className(), d->metaObject()->className());
    return t;
}

inline QStringList itensDe(const ListaAlunos *l) { return l->nomes(); }

inline QStringList itensDe(const QListWidget *l)
{
    QStringList r;
    for (int k = 0; k < l->count(); ++k)
        r << l->item(k)->text();
    return r;
}

// Types into a widget as the keyboard would: '\b' is Backspace, any other character a
// key with that text (never a non-ASCII char through keyClick).
inline void digita(QWidget *w, const QString &texto)
{
    for (const QChar c : texto) {
        if (c == QLatin1Char('\b'))
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_Backspace, QString(), Qt::NoModifier);
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

// Scripted answers of the message boxes and the folder picker, in order.
inline void respondeMsg(ServicosTeste &s, std::initializer_list<int> r)
{
    for (int x : r)
        s.respostasMsg.enqueue(x);
}
inline void respondePasta(ServicosTeste &s, std::initializer_list<QString> r)
{
    for (const QString &x : r)
        s.respostasPasta.enqueue(x);
}

// A handler for the password prompt: types the text and presses OK; records the mode.
inline std::function<void(QDialog *)> digitaSenha(const QString &senha, QStringList *modos = nullptr)
{
    return [senha, modos](QDialog *d) {
        auto *f = qobject_cast<FrmSenha *>(d);
        QVERIFY(f);
        if (modos)
            modos->append(f->Label1->text());
        f->Text1->setText(senha);
        f->Image1_Click();
    };
}

struct TelaInicio {
    AmbienteTeste env;
    QString pasta;                    // register folder, with its separator
    std::unique_ptr<FrmInicio> frm;

    TelaInicio()
    {
        // The windows the start screen opens by name, as the program registers them.
        registraJanela(QStringLiteral("FrmOPC"), [] { return new FrmOPC; });
        registraJanela(QStringLiteral("FrmSenhaUser"), [] { return new FrmSenhaUser; });
        registraJanela(QStringLiteral("FrmManutCadastro"), [] { return new FrmManutCadastro; });
        pasta = env.caminho(QStringLiteral("reg/"));
        QDir().mkpath(pasta);
        G().ArquivoCadastro = QStringLiteral("alunos.vpx");
    }
    ~TelaInicio() { frm.reset(); }

    QString arquivo() const { return pasta + QStringLiteral("alunos.vpx"); }
    void grava(const QStringList &linhas) const
    {
        QString t = QStringLiteral("[lista]\r\n");
        for (const QString &l : linhas)
            t += l + QStringLiteral("\r\n");
        env.grava(arquivo(), cp1252::encode(t));
    }
    QString texto() const { return cp1252::decode(env.le(arquivo())); }

    // The start screen with the register loaded (no search: "Banco" is the folder).
    FrmInicio &abre(const QStringList &linhas)
    {
        grava(linhas);
        GravaConfig(QStringLiteral("Config"), QStringLiteral("Banco"), pasta);
        frm = std::make_unique<FrmInicio>();
        frm->JaAtivado = true;
        G().PastaCadastro = pasta;
        frm->CarregaAlunos(G().PastaCadastro);
        return *frm;
    }
    // The start screen as the backdrop shows it: its first activation searches.
    FrmInicio &ativa(const QString &pastaFixa)
    {
        frm = std::make_unique<FrmInicio>();
        frm->PastaFixa = pastaFixa;
        frm->Form_Activate();
        return *frm;
    }
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto &m : env.s.mensagens)
            r << m.texto;
        return r;
    }
};

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Another user's file (uid 4321) linked in at the register's lock name: every write of the
// register is refused at once, root's too. What the windows' failure messages then add (a
// paragraph naming it and its owner); empty where it cannot be made (it needs root).
inline QString travaDeOutroUsuario(const TelaInicio &t)
{
    if (::geteuid() != 0)
        return QString();
    const QByteArray trava = QFile::encodeName(t.arquivo() + QStringLiteral(".lck"));
    const QByteArray dele = QFile::encodeName(t.arquivo() + QStringLiteral(".dele"));
    t.env.grava(t.arquivo() + QStringLiteral(".dele"), "1\nvortiplex\noutro\n");
    if (::chown(dele.constData(), 4321, 4321) != 0 || ::chmod(dele.constData(), 0644) != 0 ||
        ::link(dele.constData(), trava.constData()) != 0)
        return QString();
    const struct passwd *pw = ::getpwuid(4321);
    const QString dono = pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("4321");
    return QStringLiteral("\r\rO arquivo de trava \"%1\", do usuário %2, impede a gravação. Peça ao administrador do "
                          "computador que o exclua.")
        .arg(QFile::decodeName(trava), dono);
}
