/*
 * Introduces the phase that the current lesson belongs to. The constructor does nearly all the
 * work: it finds the phase from G().AulaCorrente, writes heading and body twice, as shadow and as
 * front text, and lays the window over the lesson window. The texts are not refreshed afterwards,
 * so AulaCorrente must hold the right lesson before a FrmFase is created.
 */
#include "frmfase.h"

#include "curso.h"
#include "form1.h"
#include "frmdedos.h"
#include "shell/globais.h"

namespace {
const QChar CR(13);

// Gives the four labels their shared look. The palette is copied, changed and set back because
// QWidget::palette() only hands out a read-only reference. Word wrap keeps the long paragraphs of
// textoFase within the label's width.
void rotulo(QLabel *l, const QString &nome, const QRect &tw, const QColor &cor, double pontos, Qt::Alignment al)
{
    l->setObjectName(nome);
    l->setGeometry(TwRect(tw));
    l->setFont(fonteArial(pontos, true));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, cor);
    l->setPalette(pal);
    l->setAlignment(al);
    l->setWordWrap(true);
    l->setAttribute(Qt::WA_TranslucentBackground);
}
}

// Only phases 1 to 4 have a text. Any other number gives a null string, so the window would still
// show its heading, for example "FASE 5", above an empty body. A new phase needs its own case
// here.
QString FrmFase::textoFase(int fase)
{
    switch (fase) {
    case 1:
        return QStringLiteral("Nesta fase você conhecerá a posição das letras do teclado alfabético.") + CR + CR
            + QStringLiteral("Passaremos pelas quarto linhas de teclas, iniciando pela linha base que é 'ASDFGHJKLÇ'") + CR
            + QStringLiteral("(Se o seu teclado não possui 'Ç' configure para ABNT em opções)") + CR + CR
            + QStringLiteral("Todo o desenvolvimento posterior dependerá do bom desempenho nas lições desta fase.") + CR + CR
            + QStringLiteral("Ao fazer os exercícios, tecle ENTER ao final de cada linha para saltar para linha seguinte.") + CR + CR
            + QStringLiteral("Os espaços devem ser dados corretamente, pois fazem parte dos exercícios.") + CR + CR + CR
            + QStringLiteral("Não se esqueça: ") + CR + CR
            + QStringLiteral("1) Utilizar os dedos corretos para cada tecla") + CR
            + QStringLiteral("2) Não olhar para o teclado");
    case 2:
        return QStringLiteral("Parabéns por ter concluído a Fase 1. Isto significa que você já exercitou as quatro "
                              "linhas do teclado alfanumérico.") + CR + CR
            + QStringLiteral("Nesta fase, você exercitará a digitação de sílabas e palavras, memorizando seqüências "
                             "de letras muito utilizadas.") + CR + CR
            + QStringLiteral("Vale lembrar novamente: Não olhe para o teclado, utilize sempre os dedos corretos e "
                             "tecle Enter no final de cada linha.") + CR + CR
            + QStringLiteral("Se desejar você pode voltar a fazer lições anteriores, bastando clicar em 'Lição "
                             "anterior', o programa permite navegar por todas as lições que você já concluiu");
    case 3:
        return QStringLiteral("Nesta fase você irá trabalhar na contrução de palavras, frases e orações.") + CR + CR
            + QStringLiteral("É o primeiro contato com acentuação gráfica e uso de maiúsculas.") + CR + CR
            + QStringLiteral("Nos computadores os acentos são batidos antes das letras acentuadas. Assim, na palavra "
                             "'pão', bate-se a letra 'p', o acento 'til' e em seguida o 'a (letra acentuada).") + CR + CR
            + QStringLiteral("Não tenha pressa, não se preocupe se terá que repetir a lição, concentre-se apenas em "
                             "digitar corretamente, passe para as próximas lições naturalmente");
    case 4:
        return QStringLiteral("Primeiro contato com o teclado numérico") + CR + CR
            + QStringLiteral("Os números que se encontram na fileira superior do teclado alfanumérico, junto com "
                             "caracteres especiais, não são recomendados quando se trabalha com muitos números. ") + CR
            + QStringLiteral("Eles são mais utilizados para inserção de pequenas extensões numéricas de datas.") + CR + CR
            + QStringLiteral("Certifique se a tecla 'Num Lock' está ativada.") + CR + CR
            + QStringLiteral("Observe como o dedo mínimo assume as teclas Enter, + e -. ") + CR + CR
            + QStringLiteral("Nos exercícios seguintes você usará a barra de espaço para separar as seqüências e "
                             "Enter no final de cada linha, mas, em tempo de digitação normal, o Enter será muito "
                             "utilizado.");
    default:
        return {};
    }
}

FrmFase::FrmFase(QWidget *pai) : JanelaEntreAulas(&fundos::fase, 12000, 9000, pai)
{
    setObjectName(QStringLiteral("FrmFase"));
    // The shadows are made first so that they lie behind the texts.
    Label5 = new QLabel(this);
    // Same left edge and size as Label6 but 30 units lower (1080 against 1050), so a rim of this
    // copy shows beneath the lighter heading. Keep the two rectangles in step when moving either.
    rotulo(Label5, QStringLiteral("Label5"), QRect(480, 1080, 11040, 420), palette().color(QPalette::ButtonText), 14.25,
           Qt::AlignHCenter | Qt::AlignTop);
    Label6 = new QLabel(this);
    rotulo(Label6, QStringLiteral("Label6"), QRect(480, 1050, 11040, 420), QColor(0xE0, 0xE0, 0xE0), 14.25,
           Qt::AlignHCenter | Qt::AlignTop);
    auto *sombra = new RotuloClicavel(this);  // eats a click, as the text beside it does not close
    Label3 = sombra;
    // The body's shadow lies 15 units below Label1 (1740 against 1725), with the same left edge
    // and width.
    rotulo(Label3, QStringLiteral("Label3"), QRect(540, 1740, 11040, 6180), Qt::black, 12, Qt::AlignLeft | Qt::AlignTop);
    Label1 = new RotuloClicavel(this);
    rotulo(Label1, QStringLiteral("Label1"), QRect(540, 1725, 11040, 6165), Qt::white, 12, Qt::AlignLeft | Qt::AlignTop);
    // Only the front text is connected; Label3 is also a RotuloClicavel, but its clicado leads
    // nowhere.
    connect(Label1, &RotuloClicavel::clicado, this, &FrmFase::Label1_Click);

    // Two steps: Aula fetches the lesson's record by number, then Fase reads the phase out of that
    // record.
    const qint16 fase = Fase(Aula(G().AulaCorrente));
    Label5->setText(QStringLiteral("FASE ") + QString::number(fase));
    // Copied from the shadow, as Label3 is from Label1 below, so the two layers cannot show
    // different words.
    Label6->setText(Label5->text());
    Label1->setText(textoFase(fase));
    Label3->setText(Label1->text());
    passoDpi();
    // Exactly over the lesson window; asking for it loads it when it is not loaded yet.
    Form1 *f = qobject_cast<Form1 *>(pai);
    // The cast gives null when pai is null or is not a Form1. FrmBemVindo passes no parent, for
    // example, so there the position comes from Form1Carregado(), which may build the whole lesson
    // window, hidden, inside this constructor. The position is taken once; moving the lesson
    // window later does not move this one.
    move((f ? f : Form1Carregado())->pos());
}

void FrmFase::Label1_Click() { close(); }

// Unlike the welcome window and the finger charts, which close on any key, this one stays open
// unless teclaDeFechar accepts the key.
void FrmFase::Form_KeyDown(int vk)
{
    if (teclaDeFechar(vk))
        close();
}
