/*
 * Gives the update windows a common look and common prompts: labels take their font from
 * fonteTahoma and their place from Tw, while the question box takes its title from
 * tituloAplicacao.
 */
#include "comum.h"

#include "moduloapoio.h"
#include "shell/globais.h"
#include "shell/platform/servicos.h"
#include "shell/twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QWidget>

QFont fonteTahoma(bool negrito, bool sublinhado)
{
    // Where Tahoma is missing, a face of Arial's metrics keeps the captions in their places.
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    f.setPointSizeF(8.25);
    f.setBold(negrito);
    f.setUnderline(sublinhado);
    return f;
}

QLabel *rotuloTahoma(QWidget *pai, const QString &nome, const QString &texto, bool negrito, int xTw, int yTw)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setFont(fonteTahoma(negrito));
    l->move(Tw(xTw), Tw(yTw));
    // Must follow setFont, because the size is computed from the label's current font.
    l->adjustSize();
    return l;
}

QString tituloAplicacao()
{
    return G().TituloAplicacao.isEmpty() ? QString::fromLatin1(TITULO_APLICACAO) : G().TituloAplicacao;
}

void centraNoDono(QWidget *janela)
{
    const QWidget *dono = QApplication::activeWindow();
    // When janela is itself the active window it cannot serve as its own owner, so the screen is
    // used. With an owner at x 100, 800 wide, a window 300 wide lands at 100 + 250 = 350.
    const QRect area = dono && dono != janela ? dono->frameGeometry() : svc().geometriaTela();
    janela->move(area.x() + (area.width() - janela->width()) / 2, area.y() + (area.height() - janela->height()) / 2);
}

QString consultaComCursor()
{
    // Override cursors form a stack, so this call needs its matching restore on every way out.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString r = ConsultaAtualizacao();
    QGuiApplication::restoreOverrideCursor();
    return r;
}

bool perguntaAtualizar(const QString &versaoNova)
{
    // Any answer other than Yes counts as a refusal.
    return svc().MsgBox(QStringLiteral("Você está utilizando a versão ") + G().VersaoAtual + QStringLiteral("\r\n\r\n") +
                            QStringLiteral("Deseja atualizar para a versão ") + versaoNova + QStringLiteral(" agora?"),
                        vbYesNo, tituloAplicacao()) == vbYes;
}
