#pragma once
// The lesson window's keyboard without any widget: which drawn key has which index,
// the captions, places and sizes each layout gives the keys, the key code -> key index
// table, the fingers, the numeric keypad of the fourth phase, and the decisions of
// the key marking. The drawn keyboard (tecladodesenhado.h) paints what this says.
#include <QRect>
#include <QString>
#include <QVector>
#include <QtGlobal>

namespace teclado {

inline constexpr int NUM_TECLAS = 59;      // key indices 1..59 of the alphanumeric keyboard
inline constexpr int NUM_TECLA_BAIXA = 257; // TeclaBaixa holds indices 0..256
inline constexpr int DESLOCA_TECLA = 50;   // a pressed key is drawn this many twips lower

// The keyboard area of the lesson window, in twips; PicNumerico covers exactly this.
inline constexpr int AREA_ESQUERDA = 0;
inline constexpr int AREA_TOPO = 5235;
inline constexpr int AREA_LARGURA = 12000;
inline constexpr int AREA_ALTURA = 3765;

// Highlight frames: one ordinary key's frame, placed at a key's top + 15, left + 75.
inline constexpr int MOLDURA_LARGURA = 495;
inline constexpr int MOLDURA_ALTURA = 465;
inline constexpr int MOLDURA_DX = 75;
inline constexpr int MOLDURA_DY = 15;
inline constexpr unsigned COR_MOLDURA = 0x404040; // 0xBBGGRR
inline constexpr int ESPESSURA_MOLDURA = 3;       // pixels

enum class Layout { Abnt2, Portugal, Outro };

// The two option flags as the settings hold them. Most rules look at ABNT2 only;
// the "-" key is the one that looks at PORTUGAL.
struct Opcoes {
    bool abnt2 = false;
    bool portugal = false;
    Layout layout() const
    {
        return abnt2 ? Layout::Abnt2 : (portugal ? Layout::Portugal : Layout::Outro);
    }
    static Opcoes atuais();   // from G().TecladoAbnt2 / G().TecladoPortugal
    static Opcoes de(Layout l)
    {
        return Opcoes{l == Layout::Abnt2, l == Layout::Portugal};
    }
};

// Shape of a key picture.
enum class Forma { Normal, EnterAbnt, EnterPadrao };

// A key picture (Image1) and its caption (lbt). Rectangles are in twips, relative to
// the keyboard area. Captions keep the raw text: "\r" between the two lines and "&&"
// for one ampersand (see textoVisivel).
struct Tecla {
    QRect tw;                     // picture
    bool visivel = true;
    Forma forma = Forma::Normal;
    QString legenda;              // caption text
    QRect legendaTw;              // caption place
    int pontos = 8;               // caption font size
    bool legendaVisivel = true;
    bool temLegenda = true;       // the space bar has none
};

// The whole alphanumeric keyboard; element 0 is unused.
struct Disposicao {
    Tecla teclas[NUM_TECLAS + 1];
    const Tecla &operator[](int i) const { return teclas[i]; }
    Tecla &operator[](int i) { return teclas[i]; }
    bool operator==(const Disposicao &o) const;
};

// The keyboard as the window is designed, before any layout was applied.
Disposicao projeto();
// CarregaTeclado: puts the captions, sizes and places of a layout onto d. It may run
// on a keyboard that already carries another layout; the result equals a fresh load.
void CarregaTeclado(Disposicao &d, const Opcoes &o);
Disposicao carregado(const Opcoes &o);   // projeto() with the layout applied

// What a caption shows: "&&" as one ampersand, "\r" as a line break.
QString textoVisivel(const QString &legenda);

// A key of the numeric keypad; its index is its virtual-key code.
struct TeclaNumerica {
    int vk = 0;
    QString legenda;
    QRect tw;                     // relative to the keyboard area (= to PicNumerico)
};
const QVector<TeclaNumerica> &tecladoNumerico();
const TeclaNumerica *teclaNumerica(int vk);   // nullptr when the keypad has no such key

// Key code (virtual-key code or ANSI code of a capital) -> key index (0 = no key).
// With the keypad shown the code itself is the index.
qint16 tecla(int codigo, const Opcoes &o, bool numerico);

// Finger 1..10 for a character (upper-cased first), 0 when none.
int dedo(const QString &c, const Opcoes &o, bool numerico);

// The seventeen accented vowels, small or capital: no key and no finger.
bool vogalAcentuada(QChar c);

// Highlights and finger markers as Sinaliza leaves them.
struct Marcas {
    bool Shape3 = false;
    bool SpEnter = false;
    bool SpEspaco = false;
    bool spShift = false;
    bool Shape4 = false;
    bool Shape6 = false;
    bool Shape7 = false;
    qint16 teclaShape3 = 0;   // Image1 index Shape3 was last placed on (0 = never)
    int teclaShape4 = 0;      // ImgN code Shape4 was last placed on (0 = never)
    int dedo = 0;             // finger whose markers are shown, 0 = all hidden
    bool operator==(const Marcas &o) const = default;
};

// What Sinaliza looks at besides the character.
struct ContextoSinaliza {
    Opcoes opcoes;
    bool numerico = false;        // PicNumerico shown
    bool marcaTeclas = false;     // option MarcaTeclas
    bool jogoVisivel = false;     // PicGame shown
    QString modoAula;             // ModoAula
    QString textoCrono;           // text of the timed panel (LbCrono(0))
};

// What the drawn keyboard must do after a Sinaliza decision.
struct Acoes {
    bool posicionaShape3 = false; // place Shape3 on Image1(teclaShape3) and show it
    bool posicionaShape4 = false; // place Shape4 on ImgN(teclaShape4)
    bool dedos = false;           // the finger markers follow Marcas::dedo
    bool cede = false;            // let pending window events run three times
};

// Sinaliza's decisions on m for the expected character c and the marking flag.
Acoes Sinaliza(Marcas &m, const QString &c, bool marca, const ContextoSinaliza &ctx);

} // namespace teclado
