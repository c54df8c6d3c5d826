// The folder picker, as the program shows it: modal over its owner's window, the prompt
// above a tree of folders, the start folder selected and in view, the status line with the
// selected folder's path, and what OK and Cancelar answer. Each row runs in a process of its
// own whose screen (1280 by 1024) has the row's DPI, with the toolkit's scaling off as in
// the program, so every text is checked whole at that DPI.
#include "shell/partida.h"
#include "shell/platform/seletorpasta.h"
#include "shell/platform/servicosqt.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

class TstSeletorPasta : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void seletor_data();
    void seletor();
};

namespace {
// Runs the current row again in a process whose screen has the given DPI; false when this
// process is already that one.
bool emProcessoComDpi(int dpi)
{
    if (!qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        return false;
    QTemporaryDir config;
    QFile tela(config.filePath(QStringLiteral("tela.json")));
    if (!tela.open(QIODevice::WriteOnly))
        qFatal("no screen configuration");
    tela.write(QStringLiteral(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": 1280, "height": 1024,
                                   "logicalDpi": %1}]})").arg(dpi).toUtf8());
    tela.close();
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + tela.fileName());
    env.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    env.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
    filho.setProcessEnvironment(env);
    filho.setProcessChannelMode(QProcess::MergedChannels);
    filho.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("%1:%2").arg(QString::fromLatin1(QTest::currentTestFunction()),
                                             QString::fromLatin1(QTest::currentDataTag()))});
    const bool fim = filho.waitForFinished(60000);
    const QByteArray saida = filho.readAll();
    if (!fim || filho.exitStatus() != QProcess::NormalExit || filho.exitCode() != 0)
        QTest::qFail(saida.constData(), __FILE__, __LINE__);
    return true;
}

// A text shown whole: as wide as it asks and as tall as its lines at its width.
bool inteiro(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->height() >= l->heightForWidth(l->width()) && l->width() >= l->minimumSizeHint().width();
    return w->width() >= w->sizeHint().width() && w->height() >= w->sizeHint().height();
}

// A path in the status line shown whole: the label has at least the lines the path's
// width asks at the label's width, and lies between the tree and the buttons.
bool caminhoInteiro(const SeletorPasta *seletor)
{
    const QLabel *status = seletor->status;
    const QFontMetrics fm(status->font());
    const QRect dentro = status->contentsRect();
    const int linhas = (fm.horizontalAdvance(status->text()) + dentro.width() - 1) / dentro.width();
    const QRect r = status->geometry();
    return dentro.height() >= linhas * fm.height() && r.top() > seletor->arvore->geometry().bottom() &&
           r.bottom() < seletor->botaoOk->geometry().top() && r.bottom() < seletor->botaoCancelar->geometry().top() &&
           seletor->rect().contains(r);
}

// A folder's row in the tree's view, its icon and name whole.
bool emVista(QTreeView *arvore, const QModelIndex &i)
{
    const QRect r = arvore->visualRect(i);
    const QRect vista = arvore->viewport()->rect();
    return r.top() >= 0 && r.bottom() <= vista.bottom() && r.left() >= 0 &&
           r.left() + arvore->sizeHintForIndex(i).width() <= vista.right();
}

const QString kPrompt = QStringLiteral("Informe o local onde deseja criar um novo cadastro de alunos ou abrir um "
                                       "cadastro de alunos existente");
} // namespace

void TstSeletorPasta::initTestCase() { preparaAplicacao(); }

void TstSeletorPasta::seletor_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("existe");    // the start folder exists
    QTest::addColumn<bool>("outra");     // the user clicks another folder first
    QTest::addColumn<bool>("ok");        // OK, or else Cancelar
    QTest::addColumn<bool>("longo");     // the start folder's path is 240 characters long,
                                         // with folder names wider than the line; then Ctrl+click
    for (int dpi : {96, 120, 144}) {
        QTest::addRow("%d dpi, OK on the start folder", dpi) << dpi << true << false << true << false;
        QTest::addRow("%d dpi, OK on another folder", dpi) << dpi << true << true << true << false;
        QTest::addRow("%d dpi, Cancelar", dpi) << dpi << true << true << false << false;
        QTest::addRow("%d dpi, missing start folder", dpi) << dpi << false << false << true << false;
        QTest::addRow("%d dpi, a long path, then Ctrl+click", dpi) << dpi << true << false << false << true;
    }
}

void TstSeletorPasta::seletor()
{
    QFETCH(int, dpi);
    QFETCH(bool, existe);
    QFETCH(bool, outra);
    QFETCH(bool, ok);
    QFETCH(bool, longo);
    if (emProcessoComDpi(dpi))
        return;
    QCOMPARE(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()), dpi);

    // Forty folders and a file in a folder with a long name, so that the start folder
    // lies below the tree's first screen and its path takes more than one line; away from
    // the system's temporary folder, whose entries come and go while the tree shows them.
    QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/seletor-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString escola = dir.filePath(QStringLiteral("Cadastros da Escola Estadual de Ensino Fundamental e Médio"));
    for (int i = 0; i < 40; ++i)
        QVERIFY(QDir().mkpath(escola + QStringLiteral("/pasta %1").arg(i, 2, 10, QLatin1Char('0'))));
    QFile arquivo(escola + QStringLiteral("/alunos.vpx"));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    QString longa = escola;
    while (longa.size() < 240 - 62)
        longa += QStringLiteral("/Cadastro_de_alunos_da_Escola_Municipal_Professora_Maria_Silva");
    longa = longa.left(240);
    QVERIFY(!longo || (!longa.endsWith(QLatin1Char('/')) && QDir().mkpath(longa)));
    const QString inicial =
        longo ? longa : escola + (existe ? QStringLiteral("/pasta 33") : QStringLiteral("/nenhuma"));
    const QString selecionada = existe ? inicial : QDir::rootPath();
    const QString escolhida = outra ? escola + QStringLiteral("/pasta 02") : selecionada;

    QWidget dono;
    auto *controle = new QWidget(&dono);
    dono.resize(640, 480);
    dono.show();
    bool viu = false;
    QTimer::singleShot(0, [&] {
        // Closed whatever the checks find, so that a failure never leaves it waiting.
        auto *seletor = qobject_cast<SeletorPasta *>(QApplication::activeModalWidget());
        const auto fecha = qScopeGuard([seletor] {
            if (seletor && seletor->isVisible())
                seletor->reject();
        });
        QVERIFY(seletor);
        QCOMPARE(seletor->parentWidget(), &dono);
        QVERIFY(seletor->isModal());
        QCOMPARE(seletor->rotuloPrompt->text(), kPrompt);
        QVERIFY(seletor->rotuloPrompt->wordWrap());

        // Folders only, by name.
        QTreeView *arvore = seletor->arvore;
        QFileSystemModel *m = seletor->modelo;
        QVERIFY(arvore->isHeaderHidden());
        for (int c = 1; c < m->columnCount(); ++c)
            QVERIFY(arvore->isColumnHidden(c));
        if (existe)
            QTRY_COMPARE(m->rowCount(m->index(escola)), longo ? 41 : 40);

        // The start folder selected, its path in the status line, and in view once its
        // folder is read and sorted.
        const QModelIndex inicio = m->index(selecionada);
        QCOMPARE(arvore->selectionModel()->selectedRows(0), QModelIndexList{inicio});
        QCOMPARE(seletor->status->text(), selecionada);
        QVERIFY(caminhoInteiro(seletor));
        if (!longo) {
            QTRY_VERIFY(emVista(arvore, inicio));
            QTest::qWait(100);
            QVERIFY(emVista(arvore, inicio));
        }

        // The prompt above the tree, the status line below it, and every text whole.
        QVERIFY(seletor->rotuloPrompt->geometry().bottom() < arvore->geometry().top());
        QVERIFY(seletor->status->geometry().top() > arvore->geometry().bottom());
        for (const QWidget *w : {static_cast<QWidget *>(seletor->rotuloPrompt), static_cast<QWidget *>(seletor->status),
                                 static_cast<QWidget *>(seletor->botaoOk), static_cast<QWidget *>(seletor->botaoCancelar)})
            QVERIFY2(w->isVisible() && inteiro(w), qPrintable(w->objectName() + QLatin1Char(' ') + w->property("text").toString()));
        QCOMPARE(seletor->botaoOk->text(), QStringLiteral("OK"));
        QCOMPARE(seletor->botaoCancelar->text(), QStringLiteral("Cancelar"));

        if (outra) {
            const QModelIndex i = m->index(escolhida);
            arvore->scrollTo(i);
            QVERIFY(emVista(arvore, i));
            const QRect r = arvore->visualRect(i);
            QTest::mouseClick(arvore->viewport(), Qt::LeftButton, {},
                              QPoint(r.left() + arvore->sizeHintForIndex(i).width() / 2, r.center().y()));
            QCOMPARE(seletor->status->text(), escolhida);
            QVERIFY(caminhoInteiro(seletor));
        }
        if (longo) {
            // Ctrl+click on the selected folder leaves nothing selected, and nothing in the line.
            arvore->scrollTo(inicio);
            const QRect r = arvore->visualRect(inicio);
            const QPoint ponto(qBound(r.left() + 2, arvore->viewport()->width() / 2, r.right() - 2), r.center().y());
            QVERIFY(arvore->viewport()->rect().contains(ponto));
            QTest::mouseClick(arvore->viewport(), Qt::LeftButton, Qt::ControlModifier, ponto);
            QVERIFY(arvore->selectionModel()->selectedRows(0).isEmpty());
            QCOMPARE(seletor->status->text(), QString());
            QVERIFY(!seletor->botaoOk->isEnabled());
        }
        viu = true;
        QTest::mouseClick(ok ? seletor->botaoOk : seletor->botaoCancelar, Qt::LeftButton);
    });
    ServicosQt s;
    const QString resposta = s.selecionaPasta(kPrompt, inicial, controle);
    QVERIFY(viu);
    QCOMPARE(resposta, ok ? escolhida : QString());
}

QTEST_MAIN(TstSeletorPasta)
#include "tst_seletorpasta.moc"
