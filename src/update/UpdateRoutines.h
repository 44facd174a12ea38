#pragma once

// The ten routines that turn the staged lines of an update file into local data, one per record type
// (two for the price tables). They run once each, in the order of runUpdateRoutines: the client
// routine removes the old receivables and sales history that the three routines after the products
// then refill.
class UpdateRoutines
{
public:
    virtual ~UpdateRoutines() = default;

    virtual void AtualizaCidades() = 0;
    virtual void AtualizaClientes() = 0;
    virtual void AtualizaProdutos() = 0;
    virtual void AtualizaFinanceiro() = 0;
    virtual void AtualizaHistorico() = 0;
    virtual void AtualizaHistoricoItens() = 0;
    virtual void AtualizaFormas() = 0;
    virtual void AtualizaTipos() = 0;
    virtual void AtualizaTabelas() = 0;
    virtual void AtualizaParametros() = 0;
};

inline void runUpdateRoutines(UpdateRoutines &routines)
{
    routines.AtualizaCidades();
    routines.AtualizaClientes();
    routines.AtualizaProdutos();
    routines.AtualizaFinanceiro();
    routines.AtualizaHistorico();
    routines.AtualizaHistoricoItens();
    routines.AtualizaFormas();
    routines.AtualizaTipos();
    routines.AtualizaTabelas();
    routines.AtualizaParametros();
}
