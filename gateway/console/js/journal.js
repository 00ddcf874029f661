// The journal of receipts with its filters; a failed receipt shows why in words.
import { get, registerPath } from './api.js';
import { element, localTime, problemText, replaceChildren } from './dom.js';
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

export async function showJournal(id) {
  const form = document.getElementById('journal-filter');
  const body = document.querySelector('#journal tbody');
  const problem = document.getElementById('journal-problem');
  try {
    const { data } = await get(registerPath(id, `/receipts${filterQuery(form)}`));
    const receipts = Array.isArray(data) ? data : (data && data.receipts) || [];
    replaceChildren(body, receipts.map((receipt) => element('tr', { 'data-key': receipt.key },
      element('td', { className: 'key' }, receipt.key),
      element('td', {}, receipt.created_ms ? localTime(receipt.created_ms / 1000) : ''),
      element('td', {}, stateCell(receipt.state)),
      element('td', {}, receipt.fd_number ?? ''),
      element('td', {}, receipt.fd_date ? localTime(receipt.fd_date) : ''),
      element('td', {}, receipt.fd_sign ?? ''),
      element('td', {}, describeFailure(receipt.error)))));
    problem.textContent = receipts.length ? '' : 'No receipt matches.';
  } catch (error) {
    replaceChildren(body, []);
    problem.textContent = `The journal could not be read: ${problemText(error)}`;
  }
}
