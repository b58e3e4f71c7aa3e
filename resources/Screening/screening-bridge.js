// What the application calls: screeningInit once with the two list files' texts, then
// screeningSearch once per name, answering with the JSON text of both lists' results.

function screeningInit(sanctionsText, pepText) {
    var sanctions = sanctionsLoad(JSON.parse(sanctionsText));
    var peps = pepLoad(JSON.parse(pepText));
    return sanctions + " sanctions entries, " + peps + " PEPs";
}

function screeningSearch(term) {
    var searchDate = new Date().toISOString();
    return JSON.stringify({ sanctions: sanctionsSearch(term, searchDate), pep: pepSearch(term, searchDate) });
}
