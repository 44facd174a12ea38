/*
 * Builds made-up products and names by arithmetic instead of storing them. The position is first
 * scattered by spread, and the result is then taken apart as a number with mixed digits: the
 * remainder by one list's length picks from that list, and the quotient goes on to the next list.
 * The constant lists are the only shared state, so the same position gives the same record in
 * every call. Their order and lengths are part of the result: inserting, removing or moving an
 * entry changes what many positions yield. Positions must not be negative, since the remainders
 * would then index before the start of a list.
 */
#include "Catalogo.h"

#include <QList>
#include <QStringList>

#include <array>

namespace
{

// A pack size, whose name ends the product's description. The factor need not follow the quantity:
// 5kg of food costs 4.6 times the base price, not 5.
struct Embalagem {
    QString nome;
    double fator; // price of the pack over the base price
};

// Every base can be combined with every pack of its own category, so 20 foods and 6 packs make 120
// pairs before variants and brands.
struct Categoria {
    QString grupo;
    QString fornecedor;
    QList<QPair<QString, double>> bases; // description and base price
    // The length 6 is repeated as a literal in the size computed by catalogueProductAt, and both
    // must change together. A category listing fewer packs would still compile, with the rest
    // having no name and a factor of 0.
    std::array<Embalagem, 6> embalagens;
};

// The bases are numbered straight through the categories in this order: 0 to 19 are the foods, 20
// to 27 the cleaning goods, and so on up to 55.
const QList<Categoria> categorias = {
    { u"ALIMENTAÇÃO"_qs, u"COOPERATIVA AGRÍCOLA"_qs,
        { { u"Arroz Agulhinha"_qs, 6.2 }, { u"Feijão Carioca"_qs, 8.9 }, { u"Feijão Preto"_qs, 9.4 },
            { u"Açúcar Cristal"_qs, 4.3 }, { u"Açúcar Refinado"_qs, 4.9 }, { u"Café Torrado"_qs, 32.0 },
            { u"Farinha de Trigo"_qs, 5.6 }, { u"Farinha Mandioca"_qs, 7.1 }, { u"Fubá Mimoso"_qs, 4.0 },
            { u"Macarrão Espaguete"_qs, 7.8 }, { u"Macarrão Parafuso"_qs, 7.6 }, { u"Óleo de Soja"_qs, 7.9 },
            { u"Sal Refinado"_qs, 2.4 }, { u"Leite em Pó"_qs, 38.0 }, { u"Achocolatado"_qs, 18.5 },
            { u"Biscoito Maisena"_qs, 14.0 }, { u"Extrato de Tomate"_qs, 12.0 }, { u"Milho Verde"_qs, 11.0 },
            { u"Sardinha em Óleo"_qs, 25.0 }, { u"Vinagre"_qs, 3.9 } },
        { { { u"200g"_qs, 0.25 }, { u"500g"_qs, 0.5 }, { u"1kg"_qs, 1 }, { u"2kg"_qs, 1.9 }, { u"5kg"_qs, 4.6 },
            { u"Cx 12"_qs, 11 } } } },
    { u"LIMPEZA"_qs, u"QUÍMICA SÃO JORGE S/A"_qs,
        { { u"Sabão em Pó"_qs, 14.0 }, { u"Sabão em Barra"_qs, 9.0 }, { u"Detergente"_qs, 4.5 },
            { u"Água Sanitária"_qs, 4.2 }, { u"Desinfetante"_qs, 8.0 }, { u"Amaciante"_qs, 11.0 },
            { u"Esponja de Aço"_qs, 3.5 }, { u"Limpa Vidros"_qs, 9.5 } },
        { { { u"500ml"_qs, 0.55 }, { u"1L"_qs, 1 }, { u"2L"_qs, 1.9 }, { u"5L"_qs, 4.5 }, { u"Cx 12"_qs, 11 },
            { u"Fd 24"_qs, 21 } } } },
    { u"HIGIENE PESSOAL"_qs, u"ATACADÃO DO NORTE LTDA"_qs,
        { { u"Sabonete"_qs, 2.8 }, { u"Creme Dental"_qs, 4.9 }, { u"Xampu"_qs, 13.0 }, { u"Condicionador"_qs, 14.0 },
            { u"Papel Higiênico"_qs, 5.5 }, { u"Desodorante"_qs, 12.5 } },
        { { { u"90g"_qs, 1 }, { u"180g"_qs, 1.8 }, { u"300ml"_qs, 2.4 }, { u"Pct 4"_qs, 3.7 }, { u"Pct 12"_qs, 10.5 },
            { u"Cx 24"_qs, 20 } } } },
    { u"BEBIDAS"_qs, u"DISTRIBUIDORA DE BEBIDAS PARANÁ"_qs,
        { { u"Refrigerante Cola"_qs, 7.0 }, { u"Guaraná"_qs, 6.5 }, { u"Suco de Uva"_qs, 12.0 },
            { u"Água Mineral"_qs, 2.5 }, { u"Cerveja Pilsen"_qs, 5.0 }, { u"Chá Mate"_qs, 6.0 } },
        { { { u"350ml"_qs, 0.45 }, { u"600ml"_qs, 0.7 }, { u"1L"_qs, 1 }, { u"2L"_qs, 1.6 }, { u"Pct 6"_qs, 2.6 },
            { u"Cx 12"_qs, 5 } } } },
    { u"CONSTRUÇÃO"_qs, u"FÁBRICA PARANÁ S/A"_qs,
        { { u"Cimento CP II"_qs, 38.0 }, { u"Argamassa AC-I"_qs, 22.0 }, { u"Cal Hidratada"_qs, 19.0 },
            { u"Rejunte"_qs, 28.0 }, { u"Tinta Acrílica"_qs, 180.0 }, { u"Massa Corrida"_qs, 75.0 } },
        { { { u"1kg"_qs, 0.08 }, { u"5kg"_qs, 0.3 }, { u"18L"_qs, 1.5 }, { u"20kg"_qs, 0.9 }, { u"25kg"_qs, 1 },
            { u"50kg"_qs, 1.9 } } } },
    { u"ELÉTRICA"_qs, u"INDÚSTRIA REUNIDA SÃO JORGE"_qs,
        { { u"Lâmpada LED"_qs, 12.0 }, { u"Fio Flexível"_qs, 3.2 }, { u"Tomada 2P+T"_qs, 9.0 },
            { u"Disjuntor"_qs, 22.0 }, { u"Fita Isolante"_qs, 6.0 }, { u"Interruptor"_qs, 11.0 } },
        { { { u"1un"_qs, 1 }, { u"Cx 10"_qs, 9 }, { u"Cx 50"_qs, 42 }, { u"10m"_qs, 8 }, { u"50m"_qs, 37 },
            { u"100m"_qs, 70 } } } },
    { u"FERRAGENS"_qs, u"METALÚRGICA CAIÇARA LTDA"_qs,
        { { u"Parafuso Sextavado"_qs, 18.0 }, { u"Prego com Cabeça"_qs, 9.0 }, { u"Bucha de Nylon"_qs, 7.0 },
            { u"Arruela Lisa"_qs, 6.0 } },
        { { { u"100un"_qs, 1 }, { u"500un"_qs, 4.4 }, { u"1kg"_qs, 2.5 }, { u"5kg"_qs, 11.5 }, { u"Cx 1000"_qs, 8 },
            { u"Pct 50"_qs, 0.6 } } } },
};

// The price formula knows two entries by position: 1 costs a quarter more and 5 costs 15% less.
// The empty first entry gives products without a variant.
const QStringList variantes = { QString(), u"Premium"_qs, u"Extra"_qs, u"Especial"_qs, u"Tradicional"_qs,
    u"Econômico"_qs, u"Plus"_qs, u"Max"_qs };

// A brand's place also sets its price: the factor starts at 0.8 for the first and grows evenly to
// about 1.19 for the last of the 30.
const QStringList marcas = { u"Tarumã"_qs, u"Boa Safra"_qs, u"São Braz"_qs, u"Itaúna"_qs, u"Paraná"_qs, u"Caiçara"_qs,
    u"Jequitibá"_qs, u"Sertão"_qs, u"Ipê"_qs, u"Guará"_qs, u"Aurora"_qs, u"Primor"_qs, u"Coroa"_qs, u"Estrela"_qs,
    u"Vitória"_qs, u"Serra Azul"_qs, u"Bom Jesus"_qs, u"Piracema"_qs, u"Cambuí"_qs, u"Açaí"_qs, u"Jatobá"_qs,
    u"Tupi"_qs, u"Nativa"_qs, u"Real"_qs, u"Ouro Fino"_qs, u"Pérola"_qs, u"Vale Verde"_qs, u"Mãe Terra"_qs,
    u"Brasília"_qs, u"Tupã"_qs };

// The first digit of a company's position. As 7919 leaves 23 when divided by 24, consecutive
// companies step backwards through this list and use all 24 entries before one returns.
const QStringList ramos = { u"COMERCIAL"_qs, u"DISTRIBUIDORA"_qs, u"MERCEARIA"_qs, u"SUPERMERCADO"_qs,
    u"PANIFICADORA"_qs, u"MATERIAIS DE CONSTRUÇÃO"_qs, u"AÇOUGUE"_qs, u"FARMÁCIA"_qs, u"LOJA"_qs, u"EMPÓRIO"_qs,
    u"MERCADINHO"_qs, u"ARMAZÉM"_qs, u"DEPÓSITO"_qs, u"CASA DE CARNES"_qs, u"DROGARIA"_qs, u"HORTIFRUTI"_qs,
    u"BAR E LANCHONETE"_qs, u"RESTAURANTE"_qs, u"PADARIA"_qs, u"ATACADO"_qs, u"CONVENIÊNCIA"_qs, u"QUITANDA"_qs,
    u"ELÉTRICA"_qs, u"FERRAGENS"_qs };

// Used for people and, through properNames, for companies, both alone and after "IRMÃOS", so a
// change in length renumbers both kinds of client.
const QStringList sobrenomes = { u"DA SILVA"_qs, u"DOS SANTOS"_qs, u"PEREIRA"_qs, u"GONÇALVES"_qs, u"ARAÚJO"_qs,
    u"CONCEIÇÃO"_qs, u"ASSUNÇÃO"_qs, u"FALCÃO"_qs, u"MAGALHÃES"_qs, u"BRAGANÇA"_qs, u"LEÃO"_qs, u"ROMÃO"_qs,
    u"VIEIRA"_qs, u"MENDONÇA"_qs, u"GUIMARÃES"_qs, u"DE SOUZA"_qs, u"BARBOSA"_qs, u"RIBEIRO"_qs, u"DE LIMA"_qs,
    u"CARVALHO"_qs, u"MONTEIRO"_qs, u"BRANDÃO"_qs, u"DAMIÃO"_qs, u"ESTEVÃO"_qs };

const QStringList lugares = { u"SÃO JOÃO"_qs, u"BOA ESPERANÇA"_qs, u"PARAÍSO"_qs, u"NOSSA SENHORA APARECIDA"_qs,
    u"BELÉM"_qs, u"CORAÇÃO DE JESUS"_qs, u"ITAÚNA"_qs, u"PIRAMBÓIA"_qs, u"UNIÃO"_qs, u"SANTA LUZIA"_qs,
    u"BOM PASTOR"_qs, u"IPIRANGA"_qs, u"JAÇANÃ"_qs, u"PIRATININGA"_qs, u"TRÊS PODERES"_qs, u"VITÓRIA RÉGIA"_qs,
    u"SOL NASCENTE"_qs, u"PRIMAVERA"_qs, u"ESTRELA D'ALVA"_qs, u"SÃO CRISTÓVÃO"_qs, u"CANAÃ"_qs, u"MONTE SIÃO"_qs,
    u"TIRADENTES"_qs, u"GUARANI"_qs, u"AVENIDA"_qs, u"CENTRAL"_qs, u"POPULAR"_qs, u"DO POVO"_qs, u"DA FAMÍLIA"_qs,
    u"BOM PREÇO"_qs };

// The empty last entry leaves one company position in eight without a legal form.
const QStringList formas
    = { u"LTDA"_qs, u"ME"_qs, u"EIRELI"_qs, u"S/A"_qs, u"& CIA"_qs, u"& FILHOS LTDA"_qs, u"EPP"_qs, QString() };

const QStringList prenomes = { u"JOSÉ"_qs, u"JOÃO"_qs, u"ANTÔNIO"_qs, u"FRANCISCO"_qs, u"MARIA"_qs, u"ANA"_qs,
    u"FÁBIO"_qs, u"MÁRCIA"_qs, u"LUCIANA"_qs, u"SEBASTIÃO"_qs, u"CONCEIÇÃO"_qs, u"JOSUÉ"_qs, u"LÚCIA"_qs, u"RENÊ"_qs,
    u"CLÁUDIO"_qs, u"DÉBORA"_qs, u"INÊS"_qs, u"VALÉRIA"_qs, u"PAULO"_qs, u"RAIMUNDO"_qs, u"BENEDITA"_qs, u"ÉDSON"_qs,
    u"GERALDO"_qs, u"ÂNGELA"_qs, u"TÂNIA"_qs, u"JOAQUIM"_qs, u"LEÔNIDAS"_qs, u"IRACEMA"_qs };

// Position `index` moved to another place of 0..size-1, the same for every call, so that neighbouring
// positions get unrelated names; a one-to-one map because 7919 shares no factor with the sizes here.
qint64 spread(qint64 index, qint64 size)
{
    // The first remainder keeps the product below size * 7919, far inside 64 bits. With size
    // 80640, positions 0, 1, 2 become 0, 7919, 15838, and position 80640 starts again at 0.
    return index % size * 7919 % size;
}

int baseCount()
{
    int total = 0;
    for (const Categoria &categoria : categorias)
        total += int(categoria.bases.size());
    return total;
}

// The names a company takes after its line of business: a place, a family, brothers, an owner.
QStringList properNames()
{
    // 30 places, 24 surnames, 28 first names and 24 pairs of brothers make 106 entries; with 24
    // lines of business and 8 legal forms there are 20352 company positions.
    QStringList nomes = lugares + sobrenomes + prenomes;
    for (const QString &sobrenome : sobrenomes)
        nomes << u"IRMÃOS "_qs + sobrenome;
    return nomes;
}

// Every word with its first letter upper case, except the small joining words.
QString inMixedCase(const QString &nome)
{
    QStringList words = nome.toLower().split(u' ');
    // The empty check guards word[0], as split yields empty words for doubled spaces. Legal forms
    // are changed like other words, so "LTDA" becomes "Ltda" and "S/A" becomes "S/a".
    for (QString &word : words)
        if (!word.isEmpty() && !QStringList { u"da"_qs, u"de"_qs, u"do"_qs, u"dos"_qs, u"e"_qs }.contains(word))
            word[0] = word[0].toUpper();
    return words.join(u' ');
}

// A company's name: its line of business, its own name and often its legal form.
QString companyNameAt(int index)
{
    // Built once, on the first call, since joining the lists for every name would be repeated
    // work.
    static const QStringList proprios = properNames();
    qint64 resto = spread(index, qint64(ramos.size()) * proprios.size() * formas.size());
    const QString &ramo = ramos[resto % ramos.size()];
    resto /= ramos.size();
    const QString &forma = formas[resto / proprios.size()];
    return ramo + u' ' + proprios[resto % proprios.size()] + (forma.isEmpty() ? QString() : u' ' + forma);
}

} // namespace

Produto catalogueProductAt(int index)
{
    static const int bases = baseCount();
    // 56 bases, 8 variants, 30 brands and 6 packs give 80640 positions, after which the catalogue
    // repeats.
    const qint64 size = qint64(bases) * variantes.size() * marcas.size() * 6;
    qint64 resto = spread(index, size);
    // Index 1 spreads to 7919, which gives base 23 with 141 left, variant 5 with 17 left, then
    // brand 17 and pack 0.
    int base = int(resto % bases);
    resto /= bases;
    const int variante = int(resto % variantes.size());
    resto /= variantes.size();
    const int marca = int(resto % marcas.size());
    const int embalagem = int(resto / marcas.size());

    const Categoria *categoria = &categorias.first();
    // Turns the running number into a place inside one category. Base 23 passes the 20 foods and
    // becomes 3 of the cleaning goods; as base is below the total of all categories, the walk
    // stops before the end of the list.
    while (base >= categoria->bases.size())
        base -= int((categoria++)->bases.size());
    const auto &[descricao, preco] = categoria->bases[base];
    const Embalagem &pack = categoria->embalagens[size_t(embalagem)];
    QStringList words { descricao, variantes[variante], marcas[marca], pack.nome };
    // Drops the empty variant, which would otherwise leave two spaces in the description.
    words.removeAll(QString());
    // Brands and variants move the price by up to a third either way.
    const double ajuste = (0.8 + 0.4 * marca / double(marcas.size()))
        * (variante == 1        ? 1.25
                : variante == 5 ? 0.85
                                : 1.0);
    // Rounded to whole cents and never below 0.50. For index 1, 4.2 * 0.55 * 1.0267 * 0.85 gives
    // 2.02.
    return { words.join(u' '), categoria->grupo, categoria->fornecedor,
        std::max(0.5, double(qRound64(preco * pack.fator * ajuste * 100)) / 100.0) };
}

QString clientNameAt(int index)
{
    // Companies and people each count their own positions without gaps: clients 0, 1, 3, 4 are
    // companies 0, 1, 2, 3, and clients 2, 5, 8 are people 0, 1, 2.
    const QString nome = index % 3 == 2 ? personNameAt(index / 3) : companyNameAt(index / 3 * 2 + index % 3);
    // As 3 and 4 share no factor, mixed case falls on both kinds: clients 3 and 7 are companies,
    // client 11 is a person.
    return index % 4 == 3 ? inMixedCase(nome) : nome;
}

QString personNameAt(int index)
{
    // The two surnames are never the same one.
    const qsizetype n = sobrenomes.size();
    // n * (n - 1) counts the ordered pairs of different surnames, 552 here, so there are 28 * 552
    // = 15456 positions. The list needs at least two surnames, or the size would be zero.
    qint64 resto = spread(index, qint64(prenomes.size()) * n * (n - 1));
    const QString &prenome = prenomes[resto % prenomes.size()];
    resto /= prenomes.size();
    const qsizetype primeiro = resto % n;
    // resto / n runs from 0 to n - 2, so the step from the first surname is 1 to n - 1 and cannot
    // come back to it. With 282 left, the first is 18 and the second (18 + 1 + 11) % 24 = 6.
    return prenome + u' ' + sobrenomes[primeiro] + u' ' + sobrenomes[(primeiro + 1 + resto / n) % n];
}
