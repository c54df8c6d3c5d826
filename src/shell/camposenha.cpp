#include "shell/camposenha.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace {

// The platform styles mask with a dot; the program has always shown "*".
class EstiloSenha : public QProxyStyle {
public:
    int styleHint(StyleHint dica, const QStyleOption *opcao, const QWidget *widget,
                  QStyleHintReturn *retorno) const override
    {
        if (dica == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(dica, opcao, widget, retorno);
    }
};

} // namespace

void ComoCampoSenha(QLineEdit *campo)
{
    // One style for every password box; it lives as long as the program.
    static EstiloSenha *estilo = new EstiloSenha;
    campo->setStyle(estilo);
    campo->setEchoMode(QLineEdit::Password);
}
