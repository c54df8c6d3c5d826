/*
 * Answers the platform calls from memory: calls with an effect are logged in lists, and replies
 * come from queues that the test fills beforehand, one taken per call. The clock, paths and screen
 * values are plain fields the test sets. A test starts with instalaServicosTeste and scripts the
 * double through the reference it returns.
 */
#include "servicosteste.h"

#include "shell/globais.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

int ServicosTeste::MsgBox(const QString &texto, int botoes, const QString &titulo)
{
    mensagens.append({texto, botoes, titulo});
    if (!respostasMsg.isEmpty())
        return respostasMsg.dequeue();
    // The low four bits hold the button set: vbYesNo + vbQuestion is 36, 36 & 15 is 4, so the
    // answer is vbNo.
    switch (botoes & 0x0F) {
    case vbOKCancel: return vbCancel;
    case vbYesNo: return vbNo;
    case vbRetryCancel: return vbCancel;
    default: return vbOK;
    }
}

QString ServicosTeste::InputBox(const QString &prompt, const QString &, const QString &)
{
    prompts.append(prompt);
    return respostasInput.isEmpty() ? QString() : respostasInput.dequeue();
}

int ServicosTeste::mostrarModal(QDialog *janela)
{
    // The action may delete the window; j is then null and the result stays Rejected.
    QPointer<QDialog> j(janela);
    janelasAbertas.append(QString::fromLatin1(janela->metaObject()->className()));
    janela->setModal(true);
    janela->show();
    if (!acoesJanela.isEmpty()) {
        auto acao = acoesJanela.dequeue();
        acao(janela);
    }
    int r = QDialog::Rejected;
    if (j) {
        if (j->isVisible())
            j->reject();
        r = j->result();
        delete j.data();
    }
    return r;
}

QString ServicosTeste::selecionaPasta(const QString &prompt, const QString &, QWidget *dono)
{
    promptsPasta.append(prompt);
    donosPasta.append(dono ? dono->window() : nullptr);
    return respostasPasta.isEmpty() ? QString() : respostasPasta.dequeue();
}

bool ServicosTeste::abrirDocumento(const QString &c) { documentosAbertos.append(c); return true; }

bool ServicosTeste::executarOculto(const QString &p, const QStringList &a)
{
    execucoes.append({p, a});
    return !execucaoFalha;
}

void ServicosTeste::tocarWav(const QString &arquivo)
{
    sons.append(arquivo);
    if (aoTocar)
        aoTocar(arquivo);
}

void ServicosTeste::encerrarPrograma(int codigo) { codigoSaida = codigo; }

double ServicosTeste::segundosDesdeMeiaNoite() { return dataHora.time().msecsSinceStartOfDay() / 1000.0; }

QDateTime ServicosTeste::agora() { return dataHora; }

// With monoMs 1000 and factor 10, 50 real milliseconds later this gives 1500.
qint64 ServicosTeste::monotonicoMs() { return m_fator ? monoMs + m_real.elapsed() * m_fator : monoMs; }

void ServicosTeste::aceleraMonotonico(int fator)
{
    // Banks the time run under the old factor before changing it, so the clock doesn't jump.
    monoMs = monotonicoMs();
    m_fator = fator;
    m_real.start();
}

int ServicosTeste::falhaArquivo(OpArquivo op, const QString &caminho)
{
    // The first match in injection order wins; an empty prefix matches every path.
    for (const Falha &f : falhas)
        if (f.op == op && caminho.startsWith(f.prefixo))
            return f.erro;
    return ErroNenhum;
}

qint64 ServicosTeste::corteEscrita(const QString &caminho, qint64 n)
{
    if (corte.prefixo.isEmpty() || !caminho.startsWith(corte.prefixo))
        return -1;
    // With passo 3 and n 101, the third matching call returns 50 and the others -1.
    return ++corte.vistos == corte.passo ? n / 2 : -1;
}

QString ServicosTeste::tipoSistemaArquivos(const QString &) { return tipoFs; }
int ServicosTeste::dpiTela() { return dpi; }
QString ServicosTeste::pastaDocumentosSistema() { return documentos; }
QString ServicosTeste::pastaCacheSistema() { return cache; }
QString ServicosTeste::variavelAmbiente(const QString &nome) { return ambiente.value(nome); }
QString ServicosTeste::pastaPrograma() { return programa; }
QRect ServicosTeste::geometriaTela() { return tela; }

ServicosTeste &instalaServicosTeste()
{
    resetGlobais();
    auto s = std::make_unique<ServicosTeste>();
    // Taken before the move; valid while the installed object lives.
    ServicosTeste &ref = *s;
    instalaServicos(std::move(s));
    return ref;
}
