// Sanctions-list search, and the name index the PEP search shares.
//
// Names are compared folded: lower case, accents removed, punctuation read as a space, and the words
// sorted, so "SMITH, John" and "John Smith" are one name. A hit is exact when the folded term equals
// an entry's folded name or one of its aliases; otherwise it is partial when the fuzzy score of the
// closest of those names stays under SCREENING_FUZZY_THRESHOLD (0 is a perfect match, 1 none).

var SCREENING_FUZZY_THRESHOLD = 0.3;

function screeningFold(text) {
    if (typeof text !== "string")
        return "";
    var plain = text.normalize("NFKD").replace(/[\u0300-\u036f]/g, "").toLowerCase();
    // White space and punctuation (ASCII, Latin-1, general and CJK) part the words.
    var words = plain.replace(/[\s!-\/:-@\[-`{-~\u00a0-\u00bf\u00d7\u00f7\u2000-\u206f\u3000-\u303f]+/g, " ").split(" ").filter(function (word) {
        return word.length > 0;
    });
    words.sort();
    return words.join(" ");
}

// A table from texts to values, found through their hash. The script engine's own
// Map and Set look a key up by comparing it with every key they hold, which makes building an index
// of a whole list take time growing with the square of its length.
function ScreeningTable(expected) {
    var size = 16;
    while (size < expected * 2)
        size *= 2;
    this.mask = size - 1;
    this.keys = ScreeningTable.slots(size);
    this.values = ScreeningTable.slots(size);
    this.count = 0;
}

// `size` empty slots, written in order so that the engine keeps them as one dense block.
ScreeningTable.slots = function (size) {
    var slots = [];
    for (var i = 0; i < size; ++i)
        slots.push(undefined);
    return slots;
};

ScreeningTable.hash = function (key) {
    var h = 0x811c9dc5;
    for (var i = 0; i < key.length; ++i)
        h = Math.imul(h ^ key.charCodeAt(i), 16777619);
    return (h ^ (h >>> 15)) >>> 0;
};

// The slot holding `key`, or the empty slot where it would go.
ScreeningTable.prototype.slot = function (key) {
    var s = ScreeningTable.hash(key) & this.mask;
    while (this.keys[s] !== undefined && this.keys[s] !== key)
        s = (s + 1) & this.mask;
    return s;
};

ScreeningTable.prototype.get = function (key) {
    return this.values[this.slot(key)];
};

ScreeningTable.prototype.set = function (key, value) {
    var s = this.slot(key);
    if (this.keys[s] === undefined) {
        if ((this.count + 1) * 2 > this.mask + 1) {
            this.grow();
            s = this.slot(key);
        }
        this.keys[s] = key;
        ++this.count;
    }
    this.values[s] = value;
};

ScreeningTable.prototype.grow = function () {
    var keys = this.keys;
    var values = this.values;
    this.mask = keys.length * 2 - 1;
    this.keys = ScreeningTable.slots(keys.length * 2);
    this.values = ScreeningTable.slots(keys.length * 2);
    for (var i = 0; i < keys.length; ++i) {
        if (keys[i] !== undefined) {
            var s = this.slot(keys[i]);
            this.keys[s] = keys[i];
            this.values[s] = values[i];
        }
    }
};

// An index over `entries`, each with the names `namesOf(entry)` gives: exact lookups by folded name,
// and fuzzy lookups through Fuse over the names that can come close enough (see candidates()).
function ScreeningNameIndex(entries, namesOf) {
    this.entries = entries;
    this.exactNames = new ScreeningTable(entries.length);
    this.folded = [];
    // Every two-letter sequence of the folded names to the names that hold it (each name once, in
    // order): sequences of two Latin-1 letters by their codes, others by their text.
    this.latinPairs = ScreeningTable.slots(65536);
    this.otherPairs = new ScreeningTable(64);
    for (var i = 0; i < entries.length; ++i) {
        var names = namesOf(entries[i]);
        for (var n = 0; n < names.length; ++n) {
            var key = screeningFold(names[n]);
            if (key.length === 0)
                continue;
            var holders = this.exactNames.get(key);
            if (holders === undefined)
                this.exactNames.set(key, (holders = []));
            if (holders[holders.length - 1] !== i)
                holders.push(i);
            var record = this.folded.length;
            this.folded.push({ entry: i, key: key });
            for (var c = 0; c + 1 < key.length; ++c) {
                var holding = this.holding(key, c);
                if (holding === undefined)
                    this.setHolding(key, c, [record]);
                else if (holding[holding.length - 1] !== record)
                    holding.push(record);
            }
        }
    }
    this.counts = new Int32Array(this.folded.length);
    this.everyName = null;
}

// The names holding the two letters of `key` at `c`, or undefined.
ScreeningNameIndex.prototype.holding = function (key, c) {
    var first = key.charCodeAt(c);
    var second = key.charCodeAt(c + 1);
    if (first < 256 && second < 256)
        return this.latinPairs[first * 256 + second];
    return this.otherPairs.get(key.substr(c, 2));
};

ScreeningNameIndex.prototype.setHolding = function (key, c, holding) {
    var first = key.charCodeAt(c);
    var second = key.charCodeAt(c + 1);
    if (first < 256 && second < 256)
        this.latinPairs[first * 256 + second] = holding;
    else
        this.otherPairs.set(key.substr(c, 2), holding);
};

ScreeningNameIndex.prototype.fuseOver = function (records) {
    return new Fuse(records, {
        keys: ["key"],
        includeScore: true,
        ignoreLocation: true,
        threshold: SCREENING_FUZZY_THRESHOLD,
    });
};

// The names Fuse can find `key` in. Fuse finds a name when the key occurs in it with at most
// `errors` = threshold × length edits, and then at least length - 1 - 2 × errors of the key's
// two-letter sequences occur in the name as well (each edit spoils at most two of them): names with
// fewer cannot match and are not searched. Searching every name would cost a full pass over the
// list in the script engine for each name screened. Keys longer than Fuse's pattern limit, or whose
// sequences are too common to narrow the list, search every name.
ScreeningNameIndex.prototype.candidates = function (key) {
    var errors = Math.ceil(SCREENING_FUZZY_THRESHOLD * key.length);
    var needed = key.length - 1 - 2 * errors;
    if (key.length > 32 || needed < 1)
        return null;
    var counts = this.counts;
    var touched = [];
    for (var c = 0; c + 1 < key.length; ++c) {
        var holding = this.holding(key, c);
        if (holding === undefined)
            continue;
        for (var h = 0; h < holding.length; ++h) {
            if (counts[holding[h]]++ === 0)
                touched.push(holding[h]);
        }
    }
    var found = [];
    for (var t = 0; t < touched.length; ++t) {
        if (counts[touched[t]] >= needed)
            found.push(touched[t]);
        counts[touched[t]] = 0;
    }
    if (found.length * 2 > this.folded.length)
        return null;
    // In list order, so that Fuse breaks ties as it would over the whole list.
    found.sort(function (a, b) {
        return a - b;
    });
    var records = [];
    for (var f = 0; f < found.length; ++f)
        records.push(this.folded[found[f]]);
    return records;
};

ScreeningNameIndex.prototype.fuzzySearch = function (key) {
    var records = this.candidates(key);
    if (records !== null)
        return this.fuseOver(records).search(key);
    if (this.everyName === null)
        this.everyName = this.fuseOver(this.folded);
    return this.everyName.search(key);
};

// The entries the term names exactly, and the others it comes close to (best first), each a copy
// of the entry as the list holds it, the partial ones with their similarity as `score` (1 - the
// fuzzy score, two decimals).
ScreeningNameIndex.prototype.find = function (term) {
    var key = screeningFold(term);
    var exact = [];
    var fuzzy = [];
    if (key.length === 0)
        return { exact: exact, fuzzy: fuzzy };
    var exactIndices = this.exactNames.get(key) || [];
    var seen = new Uint8Array(this.entries.length);
    for (var e = 0; e < exactIndices.length; ++e) {
        seen[exactIndices[e]] = 1;
        exact.push(Object.assign({}, this.entries[exactIndices[e]]));
    }
    var hits = this.fuzzySearch(key);
    for (var h = 0; h < hits.length; ++h) {
        var hit = hits[h];
        if (hit.score >= SCREENING_FUZZY_THRESHOLD || seen[hit.item.entry] === 1)
            continue;
        seen[hit.item.entry] = 1;
        var copy = Object.assign({}, this.entries[hit.item.entry]);
        copy.score = Math.round((1 - hit.score) * 100) / 100;
        fuzzy.push(copy);
    }
    return { exact: exact, fuzzy: fuzzy };
};

function sanctionsNames(entry) {
    var names = [entry.name];
    var aliases = Array.isArray(entry.aliases) ? entry.aliases : [];
    for (var a = 0; a < aliases.length; ++a) {
        var alias = aliases[a];
        names.push(typeof alias === "string" ? alias : alias && alias.name);
    }
    return names;
}

var sanctionsList = null;

function sanctionsLoad(dataset) {
    var entries = Array.isArray(dataset.entries) ? dataset.entries : [];
    sanctionsList = {
        dataDate: typeof dataset.lastUpdated === "string" ? dataset.lastUpdated : undefined,
        index: new ScreeningNameIndex(entries, sanctionsNames),
    };
    return entries.length;
}

function sanctionsSearch(term, searchDate) {
    var found = sanctionsList.index.find(term);
    return {
        searchTerm: term,
        searchDate: searchDate,
        dataDate: sanctionsList.dataDate,
        exact: found.exact,
        fuzzy: found.fuzzy,
    };
}
