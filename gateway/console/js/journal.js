// The journal of receipts with its filters; a failed receipt shows why in words.
import { get, registerPath } from './api.js';
import { cell, element, localTime, number, problemText, replaceChildren } from './dom.js';
import { describeFailure } from './words.js';

export function stateCell(state) {
  return element('span', { className: `state-${state}` }, String(state).replace('-', ' '));
}

// The service takes times as milliseconds since 1970; the inputs hold local time.
function filterQuery(form) {
  const query = new URLSearchParams();
  const state = form.elements.state.value;
  if (state)
    query.set('state', state);
  for (const name of ['since', 'until']) {
    const value = form.elements[name].value;
    if (value)
      query.set(name, String(new Date(value).getTime()));
  }
  if (form.elements.limit.value)
    query.set('limit', form.elements.limit.value);
  const text = query.toString();
  return text ? `?${text}` : '';
}

function emptyWords(form) {
  const filtered = form.elements.state.value || form.elements.since.value || form.elements.until.value;
  return filtered ? 'No receipt matches these filters.' : 'No receipts yet: the receipts made here or through the service will be listed.';
}

export async function showJournal(id) {
  const form = document.getElementById('journal-filter');
  const body = document.querySelector('#journal tbody');
  const problem = document.getElementById('journal-problem');
  const empty = document.getElementById('journal-empty');
  try {
    const { data } = await get(registerPath(id, `/receipts${filterQuery(form)}`));
    const receipts = Array.isArray(data) ? data : (data && data.receipts) || [];
    replaceChildren(body, receipts.map((receipt) => element('tr', { 'data-key': receipt.key },
      cell('Key', { className: 'key' }, receipt.key),
      cell('Received', {}, receipt.created_ms ? localTime(receipt.created_ms / 1000) : ''),
      cell('State', {}, stateCell(receipt.state)),
      cell('Fiscal document', {}, number(receipt.fd_number)),
      cell('Date', {}, receipt.fd_date ? localTime(receipt.fd_date) : ''),
      cell('Sign', {}, number(receipt.fd_sign)),
      cell('Reason', {}, describeFailure(receipt.error)))));
    // An empty journal is no fault: a calm note, not an alert.
    empty.textContent = receipts.length ? '' : emptyWords(form);
    problem.textContent = '';
  } catch (error) {
    replaceChildren(body, []);
    empty.textContent = '';
    problem.textContent = `The journal could not be read: ${problemText(error)}`;
  }
}
