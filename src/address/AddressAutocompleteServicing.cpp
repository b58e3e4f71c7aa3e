/*
 * Gives suggestion sources their QObject base and an out-of-line destructor.
 */
#include "address/AddressAutocompleteServicing.h"

AddressAutocompleteServicing::AddressAutocompleteServicing(QObject *parent) : QObject(parent) { }

AddressAutocompleteServicing::~AddressAutocompleteServicing() = default;
