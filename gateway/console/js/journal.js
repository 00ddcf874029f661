// The journal of receipts with its filters; a failed receipt shows why in words.
import { get, registerPath } from './api.js';
import { cell, element, localTime, number, problemText, replaceChildren } from './dom.js';
import { describeFailure } from './words.js';

export function stateCell(state) {
  return element('span', { className: `state-${state}` }, String(state).replace('-', ' '));
}

// "13.12.2026 08:30" (or the date alone, from midnight) in local time as milliseconds since
// 1970; null when the text is no such date.
function parseLocalTime(text) {
  const match = /^(\d{1,2})\.(\d{1,2})\.(\d{4})(?:\s+(\d{1,2}):(\d{2}))?$/.exec(text.trim());
  if (!match)
    return null;
  const [day, month, year, hour = 0, minute = 0] = match.slice(1).map((part) => Number(part ?? 0));
  const date = new Date(year, month - 1, day, hour, minute);
  const same = date.getDate() === day && date.getMonth() === month - 1 && date.getHours() === hour && date.getMinutes() === minute;
  return same ? date.getTime() : null;
}

// The service takes times as milliseconds since 1970; the inputs hold local time as
// dd.mm.yyyy HH:MM. The query, or { problem } in words for a date it cannot read.
function filterQuery(form) {
  const query = new URLSearchParams();
  const state = form.elements.state.value;
  if (state)
    query.set('state', state);
  for (const [name, label] of [['since', 'Since'], ['until', 'Until']]) {
    const value = form.elements[name].value.trim();
    if (!value)
      continue;
    const ms = parseLocalTime(value);
    if (ms === null)
      return { problem: `${label}: write the date as dd.mm.yyyy HH:MM, for example 13.12.2026 08:30.` };
    query.set(name, String(ms));
  }
  if (form.elements.limit.value)
    query.set('limit', form.elements.limit.value);
  const text = query.toString();
  return { query: text ? `?${text}` : '' };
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
  const filter = filterQuery(form);
  if (filter.problem) {
    empty.textContent = '';
    problem.textContent = filter.problem;
    return;
  }
  try {
    const { data } = await get(registerPath(id, `/receipts${filter.query}`));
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
