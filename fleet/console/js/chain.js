// The chain at a glance (registers by state, the rules that fire) and the registers grouped by
// shop, filtered and paged by the console's server.
import { get } from './api.js';
import { cell, element, number, problemText, replaceChildren } from './dom.js';
import { ago, shiftText } from './words.js';

const states = ['fine', 'warning', 'alert', 'silent'];
let page = 1;
let pages = 1;

function filterQuery() {
  const query = new URLSearchParams();
  if (document.getElementById('filter-alerts').checked)
    query.set('alerts', '1');
  for (const name of ['shop', 'serial', 'text']) {
    const value = document.getElementById(`filter-${name}`).value.trim();
    if (value)
      query.set(name, value);
  }
  query.set('page', String(page));
  return query;
}

export async function showSummary() {
  const { data } = await get('/v1/summary');
  replaceChildren(document.getElementById('states'), states.map((state) => element('li', { className: `state-${state}` },
    element('span', { className: 'count' }, String(data.states[state])), state)));
  const rules = data.rules.map((rule) => element('li', { className: `state-${rule.severity}` },
    `${rule.rule}: ${rule.registers} register${rule.registers === 1 ? '' : 's'}`));
  replaceChildren(document.getElementById('rules'), rules.length ? rules
    : [element('li', {}, `${data.total} registers in ${data.shops} shops, no alert`)]);
}

function registerRow(entry, nowMs) {
  const target = `#register/${encodeURIComponent(entry.shop)}/${encodeURIComponent(entry.register)}`;
  return element('tr', { className: 'register', 'data-key': `${entry.shop}/${entry.register}` },
    cell('Register', {}, element('a', { href: target }, entry.register)),
    cell('Serial', {}, number(entry.serial ?? '—')),
    cell('State', { className: `state-${entry.state}` }, entry.state),
    cell('Reasons', {}, entry.reasons.join('; ') || '—'),
    cell('Last contact', {}, ago(entry.last_contact_ms, nowMs)),
    cell('Shift', {}, shiftText(entry, nowMs)),
    cell('Unsent', {}, entry.unsent_count ?? '—'));
}

export async function showRegisters() {
  const problem = document.getElementById('registers-problem');
  try {
    const { data } = await get(`/v1/registers?${filterQuery()}`);
    pages = Math.max(1, data.pages);
    const table = document.getElementById('registers');
    table.querySelectorAll('tbody').forEach((body) => body.remove());
    for (const shop of data.shops) {
      table.append(element('tbody', { 'data-shop': shop.shop },
        element('tr', {}, element('th', { colspan: '7', scope: 'colgroup' }, `Shop ${shop.shop}`)),
        ...shop.registers.map((entry) => registerRow(entry, data.now_ms))));
    }
    document.getElementById('registers-count').textContent =
      `${data.total} register${data.total === 1 ? '' : 's'} match`;
    document.getElementById('page-at').textContent = `page ${data.page} of ${pages}`;
    document.getElementById('page-previous').disabled = page <= 1;
    document.getElementById('page-next').disabled = page >= pages;
    problem.textContent = '';
  } catch (error) {
    problem.textContent = problemText(error);
  }
}

export function setUpChain(refresh) {
  document.getElementById('filter-form').addEventListener('submit', (event) => {
    event.preventDefault();
    page = 1;
    refresh();
  });
  document.getElementById('page-previous').addEventListener('click', () => { page = Math.max(1, page - 1); refresh(); });
  document.getElementById('page-next').addEventListener('click', () => { page = Math.min(pages, page + 1); refresh(); });
}
