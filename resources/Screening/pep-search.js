// PEP-list search over the name index of search.js: a person is known by `name`, or else by the
// first and last names together.

function pepNames(entry) {
    if (typeof entry.name === "string")
        return [entry.name];
    return [[entry.firstName, entry.lastName].filter(function (part) {
        return typeof part === "string";
    }).join(" ")];
}

var pepList = null;

function pepLoad(dataset) {
    var entries = Array.isArray(dataset.entries) ? dataset.entries : [];
    pepList = { index: new ScreeningNameIndex(entries, pepNames) };
    return entries.length;
}

function pepSearch(term, searchDate) {
    var found = pepList.index.find(term);
    return { searchTerm: term, searchDate: searchDate, exact: found.exact, fuzzy: found.fuzzy };
}
