#pragma once
// Program-wide state. The windows of the program talk through these variables, so
// they keep the names the rest of the code uses; a test resets them all with
// resetGlobais(). Nothing else in the program is global.
#include <QString>
#include <QVector>
#include <QtGlobal>

struct DadosAluno {
    QString Codigo;              // key of the student's line in the register file
    QString Nome;
    qint16 LicaoAtual = 0;       // lesson he works on next, 0 = never started
    qint16 PrecisaoMinima = 0;   // percent
    qint16 VelocidadeMinima = 0; // keystrokes per minute
    QString Senha;               // stored form, "" = none
};

struct Globais {
    // start-up (backdrop)
    QString LinhaComando;        // argument text after the program name
    QString TituloAplicacao;     // "Vortiplex Valtor" once the backdrop has loaded
    QString VersaoAtual;
    bool DpiAlterado = false;

    // options
    bool SomAtivo = false;
    bool MarcaTeclas = false;
    bool AlertaLabel = false;
    bool TecladoAbnt2 = false;
    bool TecladoPortugal = false;

    // register; Alunos is indexed from 1 (element 0 is unused)
    QVector<DadosAluno> Alunos;
    int AlunoAtual = 0;
    QString PastaCadastro;
    QString ArquivoCadastro;

    // hand-shakes between windows of the register
    QString SenhaEsperada;
    bool SenhaOk = false;
    QString ModoCadastro;
    QString NovoAlunoNome;

    // lesson progress
    qint16 AulaCorrente = 0;
    qint16 FaseCorrente = 0;
    qint16 Acertos = 0;
    qint16 Erros = 0;
    qint32 Toques = 0;
    qint32 ToquesCertos = 0;
    qint16 PrecisaoObtida = 0;
    qint16 VelocidadeObtida = 0;
    qint32 InicioDigitacao = 0;
    bool DigitacaoIniciada = false;
    QString ModoAula;
    qint16 ColunaAtual = 0;
    qint16 LinhaAtual = 0;
    qint16 TotalLinhas = 4;

    // update
    QString LinkAtualizacao;
    QString ResultadoAtualizacao;

    int numAlunos() const { return Alunos.isEmpty() ? 0 : int(Alunos.size()) - 1; }
    bool alunoValido(int i) const { return i >= 1 && i <= numAlunos(); }
    bool alunoSelecionado() const { return alunoValido(AlunoAtual); }
    DadosAluno &aluno(int i) { return Alunos[i]; }
};

Globais &G();
void resetGlobais();

// The application title: caption of every message box that names no other.
inline const char *const TITULO_APLICACAO = "Vortiplex Valtor";
